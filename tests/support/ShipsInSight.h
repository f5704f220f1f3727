#pragma once
// Two ships in sight of each other whatever the login's random draws. A new account's ship
// starts at a random point of 1/1, and two of them may land farther apart than the interest
// policy sends ships to each other. A test that watches one ship from another player's
// client therefore moves the watcher beside it the way the staff's "bring" moves a ship:
// onto the other's map first, then through its mover (a position set on the transform alone
// is undone by the mover's next tick), on open water a few units towards the middle of the
// map. The interest policy then sends each ship to the other at its next rebuild.
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"

namespace tdw::test {

// How far from the other ship the watcher is put: well inside the interest policy's reach,
// clear of the other's hull.
inline constexpr float kBesideDistance = 3.0f;

// Server: puts `ship` on `other`'s map, kBesideDistance beside it on open water.
inline void PlaceBeside(engine::GameObject& ship, const engine::GameObject& other) {
  engine::World::Scope scope(ship.world());
  auto* map = other.GetComponent<MapLocationOnline>();
  auto* layout = MapGridLayout::Instance();
  if (!map || !layout) throw std::logic_error("PlaceBeside: the other ship stands on no map");
  const engine::Vec2 at = other.transform().position().xy();
  const MapBox bounds = layout->GetMapBounds(map->mapNumber, map->mapLayer);
  const float dx = at.x > bounds.center.x ? -kBesideDistance : kBesideDistance;
  const engine::Vec2 water = WorldBlocker::GetNearestWater(at + engine::Vec2{dx, 0});
  AdminSystem::MoveShipTo(&ship, {water.x, water.y, 0}, map);
}

}  // namespace tdw::test
