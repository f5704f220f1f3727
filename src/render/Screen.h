#pragma once
// The size of a world's screen in pixels. The window (or headless frame) keeps it current;
// without one it holds a default that layout tests may set.
namespace tdw::engine { class World; }

namespace tdw::render {

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 0;  // 0 when the display does not say
  static Screen& Of(engine::World& world);
};

}  // namespace tdw::render
