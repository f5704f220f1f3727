/*
 * Steers one wave ship on the server so that it fights its owner from a fixed place on a ring
 * around that player. Start sets up the ship's components and works out the ring radius, and Init
 * hands over the owner and the place; without an owner Think does nothing. Every frame Update
 * calls Think, which at most once in 0.3 seconds renews the target, works out the goal on the
 * ring, and then holds, keeps sailing or orders a new path. The bonus_ring functions hold the
 * geometry and timing rules and keep no state.
 */
#include "game/bonus_maps/BonusMapNpcBrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcPatrolController.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace bonus_ring {

float AngleDegrees(int slot, int count) {
  // Place 1 of 4 lies at 1 * 360 / 4 + 15 = 105 degrees. A count below 1 is taken as 1, so the
  // division cannot be by zero.
  return static_cast<float>(std::max(slot, 0)) * 360.0f / static_cast<float>(std::max(count, 1)) + 15.0f;
}

// A range of 8 gives 6; a range of 4 would give 3, so the floor of 3.5 applies.
float Radius(float attackRange) { return std::max(attackRange * 0.75f, 3.5f); }

bool Holds(float distanceToGoal, float distanceToOwner, float standoff) {
  // With a standoff of 6 the ship holds within 1.5 of its goal while more than 3.3 from the owner.
  return distanceToGoal < 1.5f && distanceToOwner > standoff * 0.55f;
}

engine::Vec2 ClampGoal(engine::Vec2 goal, const MapBox& box) {
  // The extents are half sizes, so they are doubled to get the width.
  if (box.extents.x * 2 <= 1) return goal;
  auto clamp = [](float v, float c, float e) {
    const float lo = c - e + EdgeMargin, hi = c + e - EdgeMargin;
    // On an axis narrower than twice the margin, lo passes hi, which std::clamp does not allow;
    // the centre is used instead. A half size of 2 gives c + 0.5 and c - 0.5.
    return lo <= hi ? std::clamp(v, lo, hi) : c;
  };
  return {clamp(goal.x, box.center.x, box.extents.x), clamp(goal.y, box.center.y, box.extents.y)};
}

bool Repaths(bool moving, engine::Vec2 goal, engine::Vec2 lastGoal, double now, double nextRepath) {
  // A stopped ship gets its order at once, whatever the time or distance.
  if (!moving) return true;
  return engine::Vec2::Distance(goal, lastGoal) >= RepathDistance && now >= nextRepath;
}

}  // namespace bonus_ring

void BonusMapNpcBrain::Init(net::NetworkIdentity* ownerPlayer, int slotIndex, int slotTotal) {
  owner_ = ownerPlayer;
  slot_ = std::max(slotIndex, 0);
  slotCount_ = slotTotal < 2 ? 1 : slotTotal;
}

void BonusMapNpcBrain::Start() {
  if (!net::NetworkServer::For(world()).active()) {
    world().Destroy(this);
    return;
  }
  self_ = GetComponent<NpcIdentityOnline>();
  combat_ = GetComponent<NpcCombatController>();
  movement_ = GetComponent<ShipMovement>();
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  // The wave ships chase the owner, not their usual rounds.
  if (auto* patrol = GetComponent<NpcPatrolController>()) {
    patrol->StopAllRoutines();
    patrol->SetEnabled(false);
  }
  if (movement_) {
    movement_->neverSleep = true;  // keeps sailing with no player watching
    const float speed = db ? db->npcChaseSpeed : 2.0f;
    // Micro-steps divide a coordinate cell, so the speed in world units becomes steps per second:
    // speed 2 with a cell of 0.5 gives 4.
    const float cell = movement_->coordCellSize / static_cast<float>(std::max(movement_->microStepsPerCoord, 1));
    if (speed > 0 && cell > 0) movement_->microCellsPerSecond = speed / cell;
  }
  if (!combat_) return;
  combat_->detectionRange = 10000;
  if (!db) combat_->attackRange = std::max(combat_->attackRange, 8.0f);
  else if (db->npcAttackRange > 0) combat_->attackRange = std::max(combat_->attackRange, db->npcAttackRange);
  // The radius follows the raised attack range, so this comes after it. Without a combat
  // controller the standoff stays at 6.
  standoff_ = bonus_ring::Radius(combat_->attackRange);
}

void BonusMapNpcBrain::Update() { Think(world().time().time); }

BonusMapNpcBrain::Thought BonusMapNpcBrain::Think(double now) {
  if (!self_ || self_->currentHp < 1) return Thought::None;
  net::NetworkIdentity* owner = owner_.Get();
  if (!owner) return Thought::None;
  if (now < nextThink_) return Thought::None;
  // Set before the owner is examined, so a dead owner is also looked at again only after the full
  // interval.
  nextThink_ = now + bonus_ring::ThinkSeconds;
  auto* stats = owner->GetComponent<PlayerStatsOnline>();
  if (!stats || stats->isDead || stats->currentHp < 1) return Thought::None;
  if (combat_) combat_->ServerForceTarget(&owner->gameObject());
  if (!movement_) return Thought::Decided;

  const engine::Vec2 ownerAt = owner->transform().position().xy();
  const float theta = bonus_ring::AngleDegrees(slot_, slotCount_) * std::numbers::pi_v<float> / 180.0f;
  engine::Vec2 goal{ownerAt.x + std::cos(theta) * standoff_, ownerAt.y + std::sin(theta) * standoff_};
  if (auto* loc = GetComponent<MapLocationOnline>())
    if (const MapGridLayout* grid = MapGridLayout::Instance())
      goal = bonus_ring::ClampGoal(goal, grid->GetMapBounds(loc->mapNumber, loc->mapLayer));
  // Comes after the clamp, so the search for water starts from a point already pulled inside the
  // map.
  if (WorldBlocker::IsBlocked(goal)) goal = WorldBlocker::GetNearestWater(goal);

  const engine::Vec2 at = transform().position().xy();
  const float dGoal = engine::Vec2::Distance(at, goal);
  const float dOwner = engine::Vec2::Distance(at, ownerAt);
  const bool moving = movement_->IsMoving();
  if (bonus_ring::Holds(dGoal, dOwner, standoff_)) {
    if (moving) movement_->StopNow();
    return Thought::Decided;
  }
  if (!bonus_ring::Repaths(moving, goal, lastGoal_, now, nextRepath_)) return Thought::Decided;
  nextRepath_ = now + bonus_ring::RepathSeconds;
  // Stored only with an order, so small shifts of the goal add up: three shifts of 1 unit the same
  // way reach the 3 needed for a new path.
  lastGoal_ = goal;
  movement_->MoveToWorld({goal.x, goal.y, 0}, false);
  return Thought::Repathed;
}

}  // namespace tdw
