#pragma once
// The server's registry of online accounts: which connection each logged-in account plays
// on (at most one), per world. A login registers its account and takes over the account's
// offline ship; a dropped session or the top bar's logout leaves the registry. The network
// manager offers these operations under its own name as well.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "net/NetworkConnection.h"

namespace tdw {

class PlayerShipProfileOnline;

class OnlineAccountRegistry {
 public:
  // A newer connection of a registered account saves and closes the older one first.
  static void ServerRegisterOnlineAccount(int accountId, net::NetworkConnection* conn);
  // True when `conn` was the account's registered connection and is now removed.
  static bool ServerUnregisterOnlineAccount(int accountId, net::NetworkConnection* conn);
  static net::NetworkConnection* GetOnlineConnection(int accountId);
  static int OnlineAccountCount();
  static bool IsAccountCurrentlyOnline(int accountId);
  static bool IsAccountOnlineOnOtherConnection(int accountId, net::NetworkConnection* conn);
  // Moves a new login's ship to where the account's offline ship was and removes that one.
  static void ServerHandleDuplicateShip(engine::GameObject* newShip, int accountId);

  // The connection's player object while it and its identity are alive, else nullptr.
  static engine::GameObject* LivePlayerOf(net::NetworkConnection& conn);

  // The first spawned object (lowest net id) whose ship profile carries the account id,
  // offline ships included, or nullptr. Answered from an index of the spawned profiles by
  // account id, kept as profiles spawn, change account and go.
  static engine::GameObject* ServerFindSpawnedPlayer(int accountId);
  // The profile's account id changed from `oldId` to `newId` while spawned on the server
  // (0 for spawning and going).
  static void ServerReindexProfile(PlayerShipProfileOnline& profile, int oldId, int newId);

 private:
  static OnlineAccountRegistry* Current();
  std::unordered_map<int, std::shared_ptr<net::NetworkConnection>> onlineByAccountId_;
  // By account id: the spawned profiles with their net ids, lowest first.
  std::unordered_map<int, std::vector<std::pair<uint32_t, PlayerShipProfileOnline*>>> spawnedByAccountId_;
};

}  // namespace tdw
