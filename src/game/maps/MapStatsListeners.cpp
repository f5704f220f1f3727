// What the maps do for a player ship's hit points: the hull's speed penalty, the respawn's map
// and place, and the owner's prediction once the shells in flight will sink the ship.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapsModule.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsEvents.h"
#include "game/player/PlayerStatsHooks.h"

namespace tdw::MapsModule {

namespace {

void SetSpeedFromHp(const PlayerShipSpeedFromHp& e) {
  auto* mover = e.ship->GetComponent<ShipMovement>();
  if (!mover) return;
  if (e.sinking) mover->speedMultiplier = 1.0f;
  mover->hpPenaltyMultiplier = e.hpPenalty;
}

// Off a hunt or event map (the kraken's keeps its ships) back to the map the account was on
// before it, the first map without a record.
bool LeaveHuntMap(engine::GameObject& ship, int accountId) {
  auto* loc = ship.GetComponent<MapLocationOnline>();
  if (!loc || !MapRulesOnline::IsSpecialMap(loc->mapNumber, loc->mapLayer) ||
      MapRulesOnline::IsKrakenMap(loc->mapNumber))
    return false;
  int number = 1, layer = 1;
  if (accountId >= 1) {
    number = PlayerSaveUtility::LoadInt(accountId, "PreHuntMapNumber", 1);
    layer = PlayerSaveUtility::LoadInt(accountId, "PreHuntMapLayer", 1);
    if (number < 2) number = 1;
    if (layer < 2) layer = 1;
  }
  loc->ServerSetMap(number, layer);
  return true;
}

// A random point 5 units inside the ship's map, moved to the nearest water; without the map
// grid, inside the sea map's bounds; without either, where the ship is. It goes on the
// movement lattice unless that point is blocked.
engine::Vec3 RandomRespawnPoint(engine::GameObject& ship) {
  int number = 1, layer = 1;
  if (auto* loc = ship.GetComponent<MapLocationOnline>()) {
    number = loc->mapNumber;
    layer = loc->mapLayer;
  }
  auto& rng = ship.world().random();
  auto draw = [&rng](const MapBox& b) {
    float x = rng.Range(b.center.x - b.extents.x + 5, b.center.x + b.extents.x - 5);
    float y = rng.Range(b.center.y - b.extents.y + 5, b.center.y + b.extents.y - 5);
    return engine::Vec2{x, y};
  };
  if (auto* grid = MapGridLayout::Instance()) {
    MapBox b = grid->GetMapBounds(number, layer);
    if (b.extents.x * 2 > 1) {
      engine::Vec2 w = WorldBlocker::GetNearestWater(draw(b));
      return {w.x, w.y, 0};
    }
  }
  const engine::Vec3 here = ship.transform().position();
  if (auto* sea = engine::World::Current() ? engine::World::Current()->FindObjectOfType<OnlineSeaMap>() : nullptr) {
    engine::Vec2 v = draw(sea->MapBounds());
    return {v.x, v.y, here.z};
  }
  return here;
}

engine::Vec3 RespawnPosition(engine::GameObject& ship) {
  const engine::Vec3 p = RandomRespawnPoint(ship);
  const engine::Vec3 q = ShipMovement::SnapToLattice(p);
  return WorldBlocker::IsSpawnBlocked({q.x, q.y}) ? p : q;
}

}  // namespace

void ListenToPlayerStats(engine::World& world) {
  GameEvent<PlayerShipSpeedFromHp>::Subscribe(world, SetSpeedFromHp);
  GameEvent<PlayerShipRespawned>::Subscribe(world, [](const PlayerShipRespawned& e) {
    if (auto* mover = e.ship->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(e.position);
  });
  auto& hooks = world.Service<PlayerStatsHooks>();
  hooks.leaveHuntMap = LeaveHuntMap;
  hooks.respawnPosition = RespawnPosition;
}

void ListenToLocalShip(engine::World& world) {
  struct Listening {};
  if (world.FindService<Listening>()) return;
  world.Service<Listening>();
  GameEvent<LocalShipShellsLethal>::Subscribe(world, [](const LocalShipShellsLethal& e) {
    if (auto* prediction = e.ship->GetComponent<ShipLocalPrediction>()) prediction->SnapToServerNow();
  });
}

}  // namespace tdw::MapsModule
