#pragma once
// The one procedure that draws the client's interface pictures in code, pixel by pixel,
// once per process: both panel theme kits, the tooltip, the zoom slider's skin and the
// login screen's pieces use it, so every generated sprite has the same texture and sprite
// settings (8-bit RGBA, row 0 at the bottom, pivot at the centre, 100 pixels per unit,
// nine-slice border left, bottom, right, top).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "render/Color.h"
#include "render/Rect.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw::engine {
class World;
}

namespace tdw::render {

class PixelSprite {
 public:
  // Colour of the pixel at column x, row y (0 = bottom) of a w x h picture, components 0..1.
  using PixelFunction = std::function<render::Color(int x, int y, int w, int h)>;

  // A w x h bilinear texture filled row by row from the bottom through f, and a sprite over
  // all of it with the given nine-slice border. Repeat wrapping is for tiled strips.
  static std::shared_ptr<render::Sprite> Draw(int w, int h, const PixelFunction& f, render::Border border = {},
                                              render::WrapMode wrap = render::WrapMode::Clamp);

  // Signed distance from (x, y) to a w x h box centred at (w/2, h/2) with corner radius r:
  // negative inside, 0 on the outline, positive outside.
  static float RoundRect(float x, float y, float w, float h, float r);

  // The terms the pixel rules share.
  static float Clamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }
  // Whole pixels from the nearest texture edge.
  static int EdgeDistance(int x, int y, int w, int h);
  // Height fraction of a row's centre, 0 at the bottom.
  static float HeightFraction(int y, int h) { return Clamp01((static_cast<float>(y) + 0.5f) / static_cast<float>(h)); }
  // A colour from components on the 0..255 scale (fractions allowed), alpha likewise.
  static render::Color Rgb(float r, float g, float b, float a = 255.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  // A picture of the game data loaded as a sprite of the same kind (pivot at the centre,
  // 100 pixels per unit), by its path without extension ("SettingsUI/checkbox_on"), from
  // the current world's data folder. Null when there is no world or no such picture.
  static std::shared_ptr<render::Sprite> LoadPicture(std::string_view resourcePath);
  // A picture made at run time, found by LoadPicture under `path` in this world before the
  // data folder; null `sprite` forgets it.
  static void RegisterPicture(engine::World& world, const std::string& path, std::shared_ptr<render::Sprite> sprite);
};

}  // namespace tdw::render
