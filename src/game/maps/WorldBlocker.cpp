#include "game/maps/WorldBlocker.h"

#include <cmath>

namespace tdw {

bool WorldBlocker::SearchNearestWater(engine::Vec2 start, float clearance, const BlockedTest& blocked,
                                      engine::Vec2& result) {
  result = start;
  if (!blocked(start, clearance)) return true;
  float r = 0.0f;
  for (int ring = 0; ring < SearchRings; ++ring) {
    r += SearchRingStep;
    for (int k = 0; k < SearchDirections; ++k) {
      float rad = static_cast<float>(k * 10) * engine::mathf::kDeg2Rad;
      engine::Vec2 p{start.x + r * std::cos(rad), start.y + r * std::sin(rad)};
      if (!blocked(p, clearance)) {
        result = p;
        return true;
      }
    }
  }
  return false;
}

}  // namespace tdw
