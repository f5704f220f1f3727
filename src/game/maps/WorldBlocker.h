#pragma once
// Land tests for everything that places or moves something on the sea: land is every
// collider on the physics layer "Island". Static and stateless; server and client alike.
#include <functional>

#include "engine/Math.h"

namespace tdw {

class WorldBlocker {
 public:
  // The free radius a spawned or relocated object needs around its point.
  static constexpr float SpawnClearance = 0.7f;
  static constexpr const char* IslandLayerName = "Island";
  static constexpr float SearchRingStep = 0.5f;
  static constexpr int SearchRings = 50;        // out to 25 units
  static constexpr int SearchDirections = 36;   // every 10 degrees from +x toward +y

  // The ring search on any land test: the start when it is free, else the first free
  // point ring by ring (nearest first) and, within a ring, by angle from +x. False and the
  // start when none of the 1,800 points is free.
  using BlockedTest = std::function<bool(engine::Vec2 point, float radius)>;
  static bool SearchNearestWater(engine::Vec2 start, float clearance, const BlockedTest& blocked,
                                 engine::Vec2& result);
};

}  // namespace tdw
