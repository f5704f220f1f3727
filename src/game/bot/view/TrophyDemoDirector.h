#pragma once
// The trophy room's tutorial film on a bot client. Its class also holds what every director
// films with: the frame recorder (FrameRecorder.h) and the drawn pointer's sprites
// (CursorSprites.cpp).
#include <memory>
#include <span>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class TrophyDemoDirector : public engine::Component {
 public:
  class FrameRecorder;

  // The drawn pointer: 72 x 100 pixels, pivot at its top-left corner where the tip is.
  static std::shared_ptr<render::Sprite> ArrowSprite();
  // The click ring: 128 x 128 pixels, pivot at its centre.
  static std::shared_ptr<render::Sprite> RingSprite();
  // Signed distance in pixels from p to a closed polygon's outline: negative inside.
  static float SignedDist(engine::Vec2 p, std::span<const engine::Vec2> polygon);
};

}  // namespace tdw
