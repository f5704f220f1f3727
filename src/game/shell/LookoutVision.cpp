/*
 * Works out how far the local ship sees: its mover's fade distance plus two stored bonuses. The
 * Apply calls only store a bonus in the world's VisionState, and the distance is computed afresh
 * on each read, so a new bonus or a new local ship shows at the next call. The forms without a
 * world forward to the In forms on the current world.
 */
#include "game/shell/LookoutVision.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

namespace {
struct VisionState {
  float bonusCells = 0;
  float castlePercent = 0;
  // The mover belongs to this object, so LocalMovementIn replaces the two together.
  engine::Handle<engine::GameObject> cachedLocal;
  engine::Handle<ShipMovement> cachedLocalMovement;
};

float AtLeastZero(float v) { return v > 0.0f ? v : 0.0f; }  // NaN counts as 0 too

engine::GameObject* LocalPlayerObject(engine::World& world) {
  auto* client = world.FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->localPlayer() : nullptr;
  return id ? id->Owner() : nullptr;
}
}  // namespace

// For 2 cells of width 2.2, 50 percent and a base of 10, the bonus is 4.4 + 5 = 9.4. The percent
// acts on the base alone, not on the cell part.
float LookoutVision::Bonus(float cells, float cellWidth, float percent, float baseDistance) {
  float bonus = 0;
  if (cells > 0) bonus += cells * (cellWidth > 0 ? cellWidth : DefaultCellSize);
  if (percent > 0) bonus += baseDistance * percent / 100.0f;
  return bonus;
}

void LookoutVision::ApplyIn(engine::World& world, float cells) { world.Service<VisionState>().bonusCells = AtLeastZero(cells); }

void LookoutVision::ApplyCastlePercentIn(engine::World& world, float percent) {
  world.Service<VisionState>().castlePercent = AtLeastZero(percent);
}

ShipMovement* LookoutVision::LocalMovementIn(engine::World& world) {
  engine::GameObject* local = LocalPlayerObject(world);
  auto& s = world.Service<VisionState>();
  // The result of the component lookup is kept until the local player's object changes, so
  // repeated reads do not search the components again.
  if (s.cachedLocal.Get() != local) {
    s.cachedLocal = local;
    s.cachedLocalMovement = local ? local->GetComponent<ShipMovement>() : nullptr;
  }
  return s.cachedLocalMovement.Get();
}

float LookoutVision::LocalBaseDistanceIn(engine::World& world) {
  ShipMovement* mover = LocalMovementIn(world);
  return mover ? mover->fadeInvisibleDistance : DefaultVisibleDistance;
}

float LookoutVision::BonusWorldIn(engine::World& world) {
  const auto& s = world.Service<VisionState>();
  if (s.bonusCells <= 0 && s.castlePercent <= 0) return 0;
  float cellWidth = DefaultCellSize;
  if (s.bonusCells > 0) {
    // Instance takes no world, so the given one is made current for the lookup; with several
    // clients in one process another's map could otherwise supply the width.
    engine::World::Scope scope(world);
    if (OnlineSeaMap* map = OnlineSeaMap::Instance()) cellWidth = map->grid.cellWidth;
  }
  // Bonus ignores the base when the percent is 0, so the mover is not looked up then.
  float base = s.castlePercent > 0 ? LocalBaseDistanceIn(world) : 0.0f;
  return Bonus(s.bonusCells, cellWidth, s.castlePercent, base);
}

float LookoutVision::LocalVisibleDistanceIn(engine::World& world) {
  return LocalBaseDistanceIn(world) + BonusWorldIn(world);
}

float LookoutVision::BonusCells() {
  auto* w = engine::World::Current();
  return w ? w->Service<VisionState>().bonusCells : 0.0f;
}
float LookoutVision::CastlePercent() {
  auto* w = engine::World::Current();
  return w ? w->Service<VisionState>().castlePercent : 0.0f;
}
void LookoutVision::Apply(float cells) {
  if (auto* w = engine::World::Current()) ApplyIn(*w, cells);
}
void LookoutVision::ApplyCastlePercent(float percent) {
  if (auto* w = engine::World::Current()) ApplyCastlePercentIn(*w, percent);
}
float LookoutVision::BonusWorld() {
  auto* w = engine::World::Current();
  return w ? BonusWorldIn(*w) : 0.0f;
}
float LookoutVision::LocalVisibleDistance() {
  auto* w = engine::World::Current();
  return w ? LocalVisibleDistanceIn(*w) : DefaultVisibleDistance;
}
float LookoutVision::LocalBaseDistance() {
  auto* w = engine::World::Current();
  return w ? LocalBaseDistanceIn(*w) : DefaultVisibleDistance;
}

}  // namespace tdw
