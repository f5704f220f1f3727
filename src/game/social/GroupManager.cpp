#include "game/social/GroupManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkConnection.h"

namespace tdw {

void GroupManager::ServerOnLogin(int) {}
void GroupManager::ServerOnLogout(int) {}
void GroupManager::ServerTick() {}

GroupManager::State* GroupManager::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<State>() : nullptr;
}

const std::vector<int>* GroupManager::GroupOf(const State& s, int accountId) {
  for (const auto& g : s.groups)
    if (std::find(g.begin(), g.end(), accountId) != g.end()) return &g;
  return nullptr;
}

bool GroupManager::SameGroup(int a, int b) {
  State* s = Current();
  if (!s || a == b || a < 1 || b < 1) return false;
  const auto* g = GroupOf(*s, a);
  return g && std::find(g->begin(), g->end(), b) != g->end();
}

std::vector<engine::GameObject*> GroupManager::ServerSameMapMates(int killerAccountId, engine::GameObject* killer) {
  std::vector<engine::GameObject*> mates;
  State* s = Current();
  if (!s || killerAccountId < 1 || !killer) return mates;
  auto* myMap = killer->GetComponent<MapLocationOnline>();
  const auto* g = myMap ? GroupOf(*s, killerAccountId) : nullptr;
  if (!g) return mates;
  for (int acc : *g) {
    if (acc == killerAccountId) continue;
    net::NetworkConnection* conn = OnlineAccountRegistry::GetOnlineConnection(acc);
    engine::GameObject* ship = conn ? OnlineAccountRegistry::LivePlayerOf(*conn) : nullptr;
    if (!ship || ship == killer) continue;
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    if (!stats || stats->isDead || stats->currentHp < 1) continue;
    if (!myMap->IsSameMap(ship->GetComponent<MapLocationOnline>())) continue;
    mates.push_back(ship);
  }
  return mates;
}

void GroupManager::ServerNotifyShare(engine::GameObject* mate, const std::string& killerName, int64_t amount) {
  State* s = Current();
  auto* profile = mate ? mate->GetComponent<PlayerShipProfileOnline>() : nullptr;
  if (!s || !profile) return;
  // The group notice "GROUP_BP_SHARE" travels with the group messages once they exist.
  s->sharesSent.push_back({profile->accountId, killerName, amount});
}

}  // namespace tdw
