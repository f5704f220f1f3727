#pragma once
// The design-feature editor's own look: three slot plates and the ring behind the target
// design drawn pixel by pixel (made together on the first request and kept for the life of
// the process), small ornaments, a title rule and circular buttons on the theme kit's
// sprites. The pixel rules are free functions so that their pictures can be checked without
// a texture. Client main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class DesignSkin {
 public:
  DesignSkin() = delete;

  static constexpr render::Color Gold = render::Color::FromBytes(222, 190, 112, 255);

  // A colour by the height fraction v of a row (0 at the bottom, 1 at the top).
  using Gradient = std::function<render::Color(float v)>;
  // The straight blend from `bottom` (v = 0) to `top` (v = 1), v clamped to 0..1.
  static Gradient Blend(render::Color bottom, render::Color top);

  // One pixel (column x, row y from the bottom) of a w x h rounded rectangle with corner
  // radius r whose outline band of width e fades over one pixel inside the edge.
  static render::Color RoundRectPixel(int x, int y, int w, int h, float r, float e, const Gradient& fill,
                                      const Gradient& edge);
  // A w x h sprite of RoundRectPixel with the nine-slice border b on every side.
  static std::shared_ptr<render::Sprite> RoundRect(int w, int h, float r, float b, const Gradient& fill,
                                                   const Gradient& edge, float e);
  // One pixel of the 256 x 256 ring: a faint glow inside, a shaded rim and an inner line.
  static render::Color RingPixel(int x, int y);

  // The three 48 x 48 plates (radius 7, border 12) and their colours.
  static render::Color SlotFilledPixel(int x, int y);
  static render::Color SlotEmptyPixel(int x, int y);
  static render::Color StashOkPixel(int x, int y);
  static std::shared_ptr<render::Sprite> SlotFilled();
  static std::shared_ptr<render::Sprite> SlotEmpty();
  static std::shared_ptr<render::Sprite> StashOk();
  static std::shared_ptr<render::Sprite> Ring();

  // Puts the sprite on the image in white, nine-sliced when the sprite has a border, and
  // switches off an outline of the same element; none without an image.
  static ui::Image* Apply(ui::Image* image, std::shared_ptr<render::Sprite> sprite);
  // "Ornament", 30 x 26, the theme's diamond, aspect kept, no pointer target.
  static ui::Image* Diamond(ui::RectTransform* parent, engine::Vec2 position);
  // "TitleLine", width x 1, a plain bronze rule, no pointer target.
  static ui::Image* TitleLine(ui::RectTransform* parent, engine::Vec2 position, float width);
  // A circular kit button of size x size with a gold bold label (15 points from 32, else 16).
  static ui::Button* RoundButton(const ui::Text* style, ui::RectTransform* parent, const std::string& name,
                                 engine::Vec2 position, const std::string& label, std::function<void()> onClick,
                                 float size);
  // "Close", 32 x 32, labelled "X".
  static ui::Button* CloseButton(const ui::Text* style, ui::RectTransform* parent, engine::Vec2 position,
                                 std::function<void()> onClick);
};

}  // namespace tdw
