/*
 * Keeps two indexes by account id in each world: the connection an account plays on, and the
 * spawned ship profiles that carry the id. A login registers its connection first, which closes an
 * older one, and afterwards takes over a ship still waiting offline. The profile index is
 * maintained separately through ServerReindexProfile, so an offline ship can be found although its
 * account has no connection.
 */
#include "game/player/OnlineAccountRegistry.h"

#include <algorithm>
#include <string_view>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/SavedComponent.h"
#include "game/common/ServerGuard.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

using engine::Log;

namespace {
// These operations are the network manager's in the game's logs and warnings.
constexpr std::string_view kLogTag = "TidewatchNetworkManager";
}  // namespace

OnlineAccountRegistry* OnlineAccountRegistry::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<OnlineAccountRegistry>() : nullptr;
}

engine::GameObject* OnlineAccountRegistry::LivePlayerOf(net::NetworkConnection& conn) {
  net::NetworkIdentity* id = conn.identity();
  if (!id || id->Destroyed() || !id->Owner() || id->Owner()->Destroyed()) return nullptr;
  return id->Owner();
}

void OnlineAccountRegistry::ServerRegisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
  if (!RequireServer(net::NetworkServer::Active(), kLogTag, "ServerRegisterOnlineAccount")) return;
  if (accountId <= 0 || !conn) return;
  OnlineAccountRegistry* reg = Current();
  auto it = reg->onlineByAccountId_.find(accountId);
  // The same connection registering again skips the takeover and just stores itself once more.
  if (it != reg->onlineByAccountId_.end() && it->second && it->second.get() != conn) {
    // This copy keeps the older connection alive through Disconnect, during which its session may
    // unregister and erase the map's own reference.
    std::shared_ptr<net::NetworkConnection> older = it->second;
    Log::Info("[{}] Hesap {} yeniden girdi: eski bağlantı {} kapatılıyor", kLogTag, accountId, older->connectionId());
    // Saving has to come before Disconnect, because afterwards the older player object may no
    // longer be reachable.
    if (engine::GameObject* p = LivePlayerOf(*older)) ServerFlushSavedComponents(*p, SaveReason::Takeover);
    // The layer reports the drop inside this call, while the registry still names the older
    // connection: its session closes like any dropped one.
    older->Disconnect();
    PlayerSaveUtility::ReleaseFromMemory(accountId);
  }
  // Looked up afresh by key, as the drop above may have erased the entry the iterator pointed to.
  reg->onlineByAccountId_[accountId] = conn->shared_from_this();
  GameEvent<OnlineAccountCountChanged>::Raise(*engine::World::Current(), {OnlineAccountCount()});
}

bool OnlineAccountRegistry::ServerUnregisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
  if (!RequireServer(net::NetworkServer::Active(), kLogTag, "ServerUnregisterOnlineAccount")) return false;
  if (accountId <= 0) return false;
  OnlineAccountRegistry* reg = Current();
  auto it = reg->onlineByAccountId_.find(accountId);
  // Matching the connection protects a newer login: once account 7 has moved from connection A to
  // B, a late call with A returns false and leaves B registered.
  if (it == reg->onlineByAccountId_.end() || it->second.get() != conn) return false;
  reg->onlineByAccountId_.erase(it);
  GameEvent<OnlineAccountCountChanged>::Raise(*engine::World::Current(), {OnlineAccountCount()});
  return true;
}

net::NetworkConnection* OnlineAccountRegistry::GetOnlineConnection(int accountId) {
  if (accountId <= 0) return nullptr;
  OnlineAccountRegistry* reg = Current();
  if (!reg) return nullptr;
  auto it = reg->onlineByAccountId_.find(accountId);
  return it == reg->onlineByAccountId_.end() ? nullptr : it->second.get();
}

int OnlineAccountRegistry::OnlineAccountCount() {
  OnlineAccountRegistry* reg = Current();
  return reg ? static_cast<int>(reg->onlineByAccountId_.size()) : 0;
}

bool OnlineAccountRegistry::IsAccountCurrentlyOnline(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), kLogTag, "IsAccountCurrentlyOnline")) return false;
  return GetOnlineConnection(accountId) != nullptr;
}

// With a null conn, any registered connection of the account counts as another one.
bool OnlineAccountRegistry::IsAccountOnlineOnOtherConnection(int accountId, net::NetworkConnection* conn) {
  net::NetworkConnection* online = GetOnlineConnection(accountId);
  return online && online != conn;
}

void OnlineAccountRegistry::ServerHandleDuplicateShip(engine::GameObject* newShip, int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), kLogTag, "ServerHandleDuplicateShip")) return;
  if (accountId <= 0 || !newShip) return;
  PlayerOfflineKeeper* old = PlayerOfflineKeeper::ServerFindOfflineShip(accountId);
  if (!old || old->Owner() == newShip) return;
  engine::GameObject& oldShip = old->gameObject();
  // The log line below shows 1/1 unless a subscriber writes its choice through the pointers.
  int map = 1, layer = 1;
  // A false result leaves the placing to this method: the new ship gets the old one's position.
  if (!GameEvent<OfflineShipTakenOver>::Raise(newShip->world(), {&oldShip, newShip, accountId, &map, &layer}))
    newShip->transform().SetPosition(oldShip.transform().position());
  Log::Info("[{}] Hesap {} çevrimdışı gemisini devraldı (harita {}/{})", kLogTag, accountId, map, layer);
  // What happened to the ship while it waited offline carries over: it may have been shot
  // at or sunk meanwhile.
  auto* oldStats = oldShip.GetComponent<PlayerStatsOnline>();
  auto* newStats = newShip->GetComponent<PlayerStatsOnline>();
  // The hit points must be read before the old ship is destroyed below.
  if (oldStats && newStats) newStats->ServerTakeOverHitPoints(*oldStats);
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&oldShip);
  PlayerSaveUtility::ReleaseFromMemory(accountId);
}

engine::GameObject* OnlineAccountRegistry::ServerFindSpawnedPlayer(int accountId) {
  OnlineAccountRegistry* reg = accountId > 0 ? Current() : nullptr;
  if (!reg) return nullptr;
  auto it = reg->spawnedByAccountId_.find(accountId);
  if (it == reg->spawnedByAccountId_.end()) return nullptr;
  // Entries run from the lowest net id up, so the first live one is the answer; destroyed objects
  // still in the index are passed over.
  for (const auto& [netId, profile] : it->second)
    if (!profile->Destroyed() && profile->Owner() && !profile->Owner()->Destroyed()) return profile->Owner();
  return nullptr;
}

// The index stores raw pointers, so a profile must come through here with newId 0 before it is
// gone. A change from 5 to 8 takes it out of the list of 5 and inserts it into that of 8;
// spawning, 0 to 8, only inserts.
void OnlineAccountRegistry::ServerReindexProfile(PlayerShipProfileOnline& profile, int oldId, int newId) {
  if (oldId == newId) return;
  // The profile's own world, whichever world is current while it goes.
  OnlineAccountRegistry* reg = &profile.world().Service<OnlineAccountRegistry>();
  if (oldId > 0) {
    if (auto it = reg->spawnedByAccountId_.find(oldId); it != reg->spawnedByAccountId_.end()) {
      std::erase_if(it->second, [&](const auto& e) { return e.second == &profile; });
      if (it->second.empty()) reg->spawnedByAccountId_.erase(it);
    }
  }
  if (newId > 0) {
    auto& list = reg->spawnedByAccountId_[newId];
    const uint32_t netId = profile.netId();
    // Inserting before the first larger net id keeps the list sorted: 6 goes between 4 and 9.
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first > netId; });
    list.insert(at, {netId, &profile});
  }
}

}  // namespace tdw
