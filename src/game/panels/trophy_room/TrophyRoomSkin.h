#pragma once
// The trophy room's look, rebuilt in code over the scene's objects when the window first
// wakes: the frame and ornaments, the header, the picture column cut out of the window's
// background picture, the shelves as titled panels with their slots spread evenly, the
// titled list box with its scroll view. Positions are in the window's own units (origin at
// its centre). The titles follow the language.
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Rect.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
struct Font;
class Text;
}  // namespace tdw::ui

namespace tdw {

class TrophyRoomPanelUI;

class TrophyRoomSkin {
 public:
  TrophyRoomSkin() = delete;

  static constexpr float W = 1000, H = 600;
  static constexpr float Top = 206, Bottom = -284;
  static constexpr float HeadH = 32;
  static constexpr float ArtX0 = -480, ArtX1 = -262;
  static constexpr float ShelfX0 = -252, ShelfX1 = 240;
  static constexpr float ListX0 = 250, ListX1 = 480;
  static constexpr float ShelfGap = 8;
  static constexpr render::Color HeadText = render::Color::FromBytes(214, 210, 200, 255);
  static constexpr render::Color HeaderLineColor = render::Color::FromBytes(120, 98, 52, 255);
  static constexpr render::Color HandleColor = render::Color::FromBytes(196, 170, 110, 255);

  // The art column's cut of a background picture: x, y, width and height as fractions of it.
  static constexpr float ArtLeft = 0.03f, ArtBottom = 0.03333336f, ArtWidth = 0.21f, ArtHeight = 0.80333334f;

  // The vertical band of shelf `index` of `count`: its top and bottom edges.
  struct Band {
    float top = 0, bottom = 0;
  };
  static Band ShelfBand(int index, int count);
  // The centre x of the k-th of n slots inside a shelf's slot row (480 units wide).
  static float SlotX(int k, int n);
  // The art column's rectangle (pixels) cut out of a picture's rectangle.
  static render::Rect ArtRect(const render::Rect& picture);

  static void Apply(TrophyRoomPanelUI* window);
  // Re-texts every remembered title of the world in the current language.
  static void RefreshLabels(engine::World& world);
};

}  // namespace tdw
