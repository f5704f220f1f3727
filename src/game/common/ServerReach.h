#pragma once
// The server's reach test for whatever acts on another ship from a distance (cannons,
// harpoons, boarding, thrown items): plain 2-D distance, with a tolerance of 0.45 for what
// the client saw a moment before the server.
#include <cmath>

#include "engine/Math.h"

namespace tdw {

struct ServerReach {
  static constexpr float Tolerance = 0.45f;

  static float Distance(engine::Vec2 from, engine::Vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy);
  }
  static float Distance(engine::Vec3 from, engine::Vec3 to) { return Distance(engine::Vec2{from.x, from.y}, {to.x, to.y}); }
  static bool Within(float distance, float range) { return distance <= range + Tolerance; }
};

}  // namespace tdw
