/*
 * Small lookups for server-side load tests that resolve the current world or a component anew on
 * each call and answer with a neutral value (null, 0, 0.0, false or the bare offset) when it is
 * absent. Teleport takes its account from AccountOf and goes through the console's operation
 * instead of setting a position itself.
 */
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/load_test/CombatRuns.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw::CombatRunHelpers {

engine::GameObject* FirstNpc(const std::function<bool(engine::GameObject&, NpcIdentityOnline&)>& accept) {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& server = net::NetworkServer::For(*w);
  if (!server.active()) return nullptr;
  for (const auto& [netId, identity] : server.spawned()) {
    // Null entries and those whose identity or object is already destroyed are passed over, so
    // `accept` gets a live object.
    if (!identity || identity->Destroyed() || identity->gameObject().Destroyed()) continue;
    engine::GameObject& g = identity->gameObject();
    auto* npc = g.GetComponent<NpcIdentityOnline>();
    if (npc && accept(g, *npc)) return &g;
  }
  return nullptr;
}

int AccountOf(const engine::GameObject* player) {
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->accountId.Value() : 0;
}

bool Teleport(engine::GameObject* player, engine::Vec2 at, int mapNumber, int mapLayer) {
  if (!player) return false;
  return AdminConsoleOps::Teleport(AccountOf(player), at.x, at.y, mapNumber, mapLayer, "loadtest").ok;
}

engine::Vec2 WaterNearCentre(int mapNumber, int mapLayer, engine::Vec2 offset) {
  auto* layout = MapGridLayout::Instance();
  if (!layout) return offset;
  const auto box = layout->GetMapBounds(mapNumber, mapLayer);
  // The search starts at centre plus offset: a centre of (100, 50) and an offset of (10, 0) give
  // (110, 50).
  return WorldBlocker::GetNearestWater({box.center.x + offset.x, box.center.y + offset.y});
}

double Now() {
  auto* w = engine::World::Current();
  return w ? w->time().unscaledTime : 0.0;
}

bool IsDead(const engine::GameObject* player) {
  auto* stats = player ? player->GetComponent<PlayerStatsOnline>() : nullptr;
  return stats && stats->isDead.Value();
}

}  // namespace tdw::CombatRunHelpers
