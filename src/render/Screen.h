#pragma once
// The size of a world's screen in pixels. The window (or headless frame) keeps it current;
// without one it holds a default that layout tests may set.
namespace tdw::engine { class World; }

#include <string_view>

namespace tdw::render {

// How the window covers the display.
enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };
std::string_view Name(FullScreenMode mode);

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 0;  // 0 when the display does not say
  FullScreenMode fullScreenMode = FullScreenMode::Windowed;  // a frame drawn in memory counts as a window
  static Screen& Of(engine::World& world);
};

}  // namespace tdw::render
