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

  // The land mask: the single layer "Island".
  static int LandMask();
  // Inside any land collider (point overlap).
  static bool IsBlocked(engine::Vec2 position);
  // radius <= 0: the point test; otherwise whether a circle of that radius touches land.
  static bool IsBlocked(engine::Vec2 position, float radius);
  static bool IsSpawnBlocked(engine::Vec2 position) { return IsBlocked(position, SpawnClearance); }
  static bool IsWater(engine::Vec2 position) { return !IsBlocked(position); }
  // The first free point of the ring search with that clearance; false and the start
  // when none lies within 25 units.
  static bool TryGetNearestWater(engine::Vec2 start, float clearance, engine::Vec2& result);
  // With clearance 0.7 and, failing that, with the point test alone.
  static bool TryGetNearestWater(engine::Vec2 start, engine::Vec2& result);
  // A free point when one was found, else the start itself.
  static engine::Vec2 GetNearestWater(engine::Vec2 start);

  // The ring search on any land test: the start when it is free, else the first free
  // point ring by ring (nearest first) and, within a ring, by angle from +x. False and the
  // start when none of the 1,800 points is free.
  using BlockedTest = std::function<bool(engine::Vec2 point, float radius)>;
  static bool SearchNearestWater(engine::Vec2 start, float clearance, const BlockedTest& blocked,
                                 engine::Vec2& result);
};

}  // namespace tdw
