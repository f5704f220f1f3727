/*
 * Sails a computer ship between random points of its map. The server start takes the ship's
 * movement away from player input and begins one endless routine, which picks a target, orders the
 * move, polls until it ends and then rests. A pause stops the ship at once, and the routine holds
 * it until network time reaches the stored end.
 */
#include "game/npc/NpcPatrolController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {

namespace {
constexpr const char* kClass = "NpcPatrolController";

// Draws outside the unit circle are thrown away, since keeping the square's corners would favour
// diagonals.
engine::Vec2 RandomDirection(engine::Random& rng) {
  engine::Vec2 v;
  do {
    v = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
  } while (v.x * v.x + v.y * v.y > 1);
  const float len2 = v.x * v.x + v.y * v.y;
  // The limit is on the squared length: (0.02, 0.02) gives 0.0008, too short to normalise well, so
  // a fixed direction is used.
  if (len2 < 0.001f) return {1, 0};
  const float len = std::sqrt(len2);
  return {v.x / len, v.y / len};
}

engine::Vec2 InsideUnitCircle(engine::Random& rng) {
  engine::Vec2 v;
  do {
    v = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
  } while (v.x * v.x + v.y * v.y > 1);
  return v;
}
}  // namespace

void NpcPatrolController::OnStartServer() {
  if (auto* mover = GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  // A repeated start must not run a second loop on the same ship.
  if (loopStarted_) return;
  loopStarted_ = true;
  StartRoutine(PatrolLoop());
}

void NpcPatrolController::ServerPausePatrol(float seconds) {
  if (!RequireServer(*this, kClass, "ServerPausePatrol")) return;
  if (!enabled()) return;
  // The newest call replaces the end time, so a shorter pause can cut a longer one; negative
  // seconds count as zero.
  pauseUntilTime = NetworkTimeNow() + std::max(0.0f, seconds);
  if (auto* mover = GetComponent<ShipMovement>()) mover->StopNow();
}

bool NpcPatrolController::Paused() const { return NetworkTimeNow() < pauseUntilTime; }

// Falls back from the ship's own map to the whole sea, then to a box reaching 100 units each way
// from the ship.
MapBox NpcPatrolController::GetMyBounds() const {
  auto* loc = GetComponent<MapLocationOnline>();
  if (auto* grid = MapGridLayout::Instance(); loc && grid)
    return grid->GetMapBounds(loc->mapNumber, loc->mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  const engine::Vec3 p = transform().position();
  return {{p.x, p.y, 0}, {100, 100, 0}};
}

engine::Vec3 NpcPatrolController::GetFarTarget() {
  if (!isServer()) return {};
  const MapBox b = GetMyBounds();
  const engine::Vec2 lo{b.center.x - b.extents.x + edgePadding, b.center.y - b.extents.y + edgePadding};
  const engine::Vec2 hi{b.center.x + b.extents.x - edgePadding, b.center.y + b.extents.y - edgePadding};
  auto clamp = [&](engine::Vec2 p) {
    p.x = p.x < lo.x ? lo.x : (p.x > hi.x ? hi.x : p.x);
    p.y = p.y < lo.y ? lo.y : (p.y > hi.y ? hi.y : p.y);
    return p;
  };
  auto& rng = world().random();
  const engine::Vec3 me3 = transform().position();
  const engine::Vec2 me{me3.x, me3.y};
  for (int i = 0; i < PointTries; ++i) {
    const engine::Vec2 dir = RandomDirection(rng);
    const float dist = rng.Range(minDistance, maxDistance);
    const engine::Vec2 c = clamp({me.x + dir.x * dist, me.y + dir.y * dist});
    const float dx = c.x - me.x, dy = c.y - me.y;
    // Measured after clamping, because the map edge can pull a far point back close to the ship.
    if (dx * dx + dy * dy < minDistance * minDistance) continue;
    if (WorldBlocker::IsBlocked(c)) continue;
    return {c.x, c.y, 0};
  }
  // When every try failed, a nearby water point is taken without the minimum distance, so this leg
  // may be short.
  const engine::Vec2 r = InsideUnitCircle(rng);
  const engine::Vec2 w = clamp(WorldBlocker::GetNearestWater({me.x + r.x * minDistance, me.y + r.y * minDistance}));
  return {w.x, w.y, 0};
}

engine::Routine NpcPatrolController::PatrolLoop() {
  // The random delay spreads out ships that start together.
  co_await engine::WaitSeconds(world().random().Range(1.0f, 4.0f));
  for (;;) {
    auto* mover = GetComponent<ShipMovement>();
    if (!mover) {
      co_await engine::NextFrame();
      continue;
    }
    if (mover->IsPerfAsleep()) {
      co_await engine::WaitSeconds(PatrolTickInterval);
      continue;
    }
    if (Paused()) {
      mover->StopNow();
      co_await engine::WaitSeconds(PatrolTickInterval);
      continue;
    }
    if (mover->IsMoving()) {
      co_await engine::WaitSeconds(PatrolTickInterval);
      continue;
    }
    mover->MoveToWorld(GetFarTarget(), false);
    ++serverLegsStarted;
    // Counts waited intervals, not measured time. A ship still moving at the limit is not stopped;
    // the IsMoving check above then holds back the next order until it is.
    for (double t = 0; t < MaxLegSeconds; t += PatrolTickInterval) {
      // Looked up again after each wait, as the component may have gone meanwhile.
      mover = GetComponent<ShipMovement>();
      if (!mover || !mover->IsMoving()) break;
      if (Paused()) {
        mover->StopNow();
        break;
      }
      co_await engine::WaitSeconds(PatrolTickInterval);
    }
    co_await engine::WaitSeconds(waitAfterReach);
  }
}

}  // namespace tdw
