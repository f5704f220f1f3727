/*
 * Turns a clicked point into the closest usable cell centre by trying a square block of cells
 * around it. Each candidate passes the distance test, then the bounds test, then the obstacle
 * tests, which read the layer mask and the registered collider handles.
 */
#include "game/maps/ClickSnapSystem.h"

#include <algorithm>

#include "engine/World.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SeaGridNav.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"

namespace tdw {

std::optional<engine::Vec2> ClickSnapSystem::GetSnappedPoint(engine::Vec2 q) const {
  lastCellsTested = 0;
  if (!IsInsideMapBounds(q)) return std::nullopt;
  const GridInt2 c = SeaGridNav::WorldToCell(q);
  // The largest of the three wins, so a maxSnapDistance of 0 does not turn snapping off.
  const float limit = std::max({maxSnapDistance, SeaGridNav::SnapRadius, 0.6205f});
  std::optional<engine::Vec2> best;
  float bestDistance = 0;
  for (int i = -searchRadius; i <= searchRadius; ++i) {
    for (int j = -searchRadius; j <= searchRadius; ++j) {
      ++lastCellsTested;
      const engine::Vec2 p = SeaGridNav::CellToWorld({c.x + i, c.y + j});
      const float d = (q - p).Magnitude();
      // Distance goes first because it is cheap: physics is asked only about a cell that would
      // become the new best. On a tie the earlier cell stays.
      if (d > limit || (best && d >= bestDistance)) continue;
      if (!IsInsideMapBounds(p) || !IsValidNavigationPoint(p)) continue;
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

bool ClickSnapSystem::IsInsideMapBounds(engine::Vec2 p) const {
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  return !sea || sea->MapBounds().Contains2D(p);
}

bool ClickSnapSystem::IsValidNavigationPoint(engine::Vec2 p) const {
  if (obstacleMask != 0 && physics::PhysicsScene::Of(world()).CheckPoint(p, obstacleMask)) return false;
  for (const auto& h : extraObstacles) {
    physics::Collider2D* c = h.Get();
    if (c && c->enabled() && c->OverlapPoint(p)) return false;
  }
  return true;
}

void ClickSnapSystem::RegisterObstacles(const std::vector<physics::Collider2D*>& colliders) {
  for (physics::Collider2D* c : colliders)
    if (c) extraObstacles.emplace_back(c);
}

}  // namespace tdw
