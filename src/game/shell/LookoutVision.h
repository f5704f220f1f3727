#pragma once
// How far the local ship sees: the distance at which other ships have faded out for it,
// widened by a lookout bonus in sea cells and a castle bonus in percent of that distance.
// Targeting, the minimap, the fog's clear circle and the vision culling all read it.
// The bonuses and the cached local ship are kept per world, so a test can run several
// clients in one process.
#include "engine/Handle.h"

namespace tdw::engine {
class World;
class GameObject;
}  // namespace tdw::engine

namespace tdw {

class ShipMovement;

class LookoutVision {
 public:
  static constexpr float DefaultCellSize = 2.2f;
  static constexpr float DefaultVisibleDistance = 10.0f;

  // The current world's values (0 where no world is current).
  static float BonusCells();
  static float CastlePercent();

  // Lookout bonus in sea cells; negative values count as 0. The lookout support buff sets it.
  static void Apply(float cells);
  // Castle vision bonus in percent of the base distance; negative values count as 0.
  static void ApplyCastlePercent(float percent);

  // Extra vision in world units.
  static float BonusWorld();
  // The local ship's visible distance: base distance + bonus.
  static float LocalVisibleDistance();
  // The local ship's own fade distance, or DefaultVisibleDistance while its mover is unknown.
  static float LocalBaseDistance();

  // The same, for a given world (tests and code that holds its world).
  static void ApplyIn(engine::World& world, float cells);
  static void ApplyCastlePercentIn(engine::World& world, float percent);
  static float BonusWorldIn(engine::World& world);
  static float LocalVisibleDistanceIn(engine::World& world);
  static float LocalBaseDistanceIn(engine::World& world);
  // The local player's mover as last seen (refreshed when the local player changes).
  static ShipMovement* LocalMovementIn(engine::World& world);

  // The bonus rule on its own: cells x cell width (2.2 when the width is not above 0) plus
  // base x percent / 100, each only when positive.
  static float Bonus(float cells, float cellWidth, float percent, float baseDistance);
};

}  // namespace tdw
