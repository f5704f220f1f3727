// These tests never open a window: SDL draws into memory and no display is needed.
#include <cstdlib>

namespace {
struct HeadlessVideo {
  HeadlessVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} gHeadlessVideo;
}  // namespace
