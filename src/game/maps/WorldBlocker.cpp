/*
 * Tests points and circles against the land layer and finds water near a blocked point by trying
 * rings of growing radius. The search takes its land test as a function, so it works without the
 * physics queries too.
 */
#include "game/maps/WorldBlocker.h"

#include <cmath>

#include "physics/LayerMask.h"
#include "physics/Physics2D.h"

namespace tdw {

// Land is its own physics layer in every world.
TDW_PHYSICS_LAYER(8, "Island");

int WorldBlocker::LandMask() { return physics::LayerMask::GetMask({IslandLayerName}); }

bool WorldBlocker::IsBlocked(engine::Vec2 position) { return physics::Physics2D::CheckPoint(position, LandMask()); }

bool WorldBlocker::IsBlocked(engine::Vec2 position, float radius) {
  if (radius <= 0) return IsBlocked(position);
  return physics::Physics2D::CheckCircle(position, radius, LandMask());
}

bool WorldBlocker::TryGetNearestWater(engine::Vec2 start, float clearance, engine::Vec2& result) {
  // One mask for the whole search of up to 1,801 queries.
  const int mask = LandMask();
  return SearchNearestWater(
      start, clearance,
      [mask](engine::Vec2 p, float r) {
        return r <= 0 ? physics::Physics2D::CheckPoint(p, mask) : physics::Physics2D::CheckCircle(p, r, mask);
      },
      result);
}

bool WorldBlocker::TryGetNearestWater(engine::Vec2 start, engine::Vec2& result) {
  // The second search starts over from the centre only when the first found nothing, so a distant
  // point with full clearance wins over a nearer one that passes just the point test.
  if (TryGetNearestWater(start, SpawnClearance, result)) return true;
  return TryGetNearestWater(start, 0.0f, result);
}

engine::Vec2 WorldBlocker::GetNearestWater(engine::Vec2 start) {
  engine::Vec2 result;
  TryGetNearestWater(start, result);
  return result;
}

bool WorldBlocker::SearchNearestWater(engine::Vec2 start, float clearance, const BlockedTest& blocked,
                                      engine::Vec2& result) {
  // Set before any test, so a failed search hands back the start.
  result = start;
  if (!blocked(start, clearance)) return true;
  float r = 0.0f;
  for (int ring = 0; ring < SearchRings; ++ring) {
    r += SearchRingStep;
    for (int k = 0; k < SearchDirections; ++k) {
      float rad = static_cast<float>(k * 10) * engine::mathf::kDeg2Rad;
      // In the first ring r is 0.5, and k = 9 (90 degrees) tests the point 0.5 above the start.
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
