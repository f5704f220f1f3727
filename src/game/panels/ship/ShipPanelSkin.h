#pragma once
// The ship window's look, laid over its plain scene objects in code: a 1000 x 600 frame with
// ornaments, the tab row, the general page's four boxes (portrait, profile, ship, info), the
// design page's elite bar with its row of stars, the depot page's stats column, lists and
// amount popup, and the support page's list. The three star pictures are drawn pixel by
// pixel on first use. Client main thread only; a static styler with no instances.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui

class ShipPanelUI;

class ShipPanelSkin {
 public:
  ShipPanelSkin() = delete;

  static constexpr float W = 1000, H = 600;
  static constexpr float TabW = 150, TabH = 31, TabGap = 4, TabY = 270;
  static constexpr float ContentTop = 232, ContentBottom = -284;
  static constexpr float BoxHeaderH = 32;
  static constexpr float PortraitX0 = -480, PortraitX1 = -306;
  static constexpr float ProfileX0 = -296, ProfileX1 = -56;
  static constexpr float ShipX0 = -46, ShipX1 = 246;
  static constexpr float InfoX0 = 256, InfoX1 = 480;
  static constexpr float StarSize = 22, StarSizeCurrent = 32;
  // Info rows: the box's 482 units under its header shared by eight rows.
  static constexpr float InfoRowH = 60.25f;
  // The old background picture the captain portrait is cut from, and the cut.
  static constexpr int PortraitSourceW = 1489, PortraitSourceH = 1056;
  static constexpr int PortraitCutX = 26, PortraitCutY = 34, PortraitCutW = 284, PortraitCutH = 862;

  static constexpr render::Color Gold = render::Color::FromBytes(222, 190, 112, 255);
  static constexpr render::Color LineColor = render::Color::FromBytes(54, 50, 42, 255);

  // Styles the whole panel once; a panel styled before (its frame holds "OrnamentLeft") is
  // left as it is.
  static void Apply(ShipPanelUI* panel, ui::Button* shipsTab);
  // The active tab drawn plain, the others sliced.
  static void SetActiveTab(ShipPanelUI* panel, ui::Button* shipsTab, ui::Button* active);
  // The three box headers in the current language.
  static void RefreshLabels();
  // Fills the elite bar and marks the stars for `level` (clamped to 1..max) and the progress
  // toward the next level (0..1).
  static void SetEliteStars(ShipPanelUI* panel, int level, float progress);
  // The elite bar's fill for a level already clamped to 1..maxLevel.
  static float EliteFill(int level, float progress, int maxLevel);
  // The tooltip title over the stars ("Elit Seviye 3 / 15").
  static std::string StarsTitle();
  static int ShownLevel();

  static std::shared_ptr<render::Sprite> StarFull();
  static std::shared_ptr<render::Sprite> StarHollow();
  static std::shared_ptr<render::Sprite> StarGlow();
  // The portrait cut from a 1489 x 1056 picture; null for any other size.
  static std::shared_ptr<render::Sprite> CropPortrait(const std::shared_ptr<render::Sprite>& picture);

  // --- pixel rules of the stars (x, y in texture pixels from the bottom left) ---
  // Signed distance to the star's outline, negative inside.
  static float StarDistance(float x, float y);
  static render::Color FullStarPixel(float x, float y);
  static render::Color HollowStarPixel(float x, float y);
  static render::Color GlowPixel(float x, float y);

  static std::string L(std::string_view key, std::string_view fallback);
};

}  // namespace tdw
