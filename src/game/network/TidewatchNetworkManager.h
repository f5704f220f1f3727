#pragma once
// The game's network manager: one object in the game scene, the same on client and
// dedicated server. It sets send and tick rates, wires the game's message handlers when
// the server or the client starts, shuts the server's services down in order, decides
// what happens to a ship whose connection drops, and keeps the registry of online
// accounts: which connection each logged-in account plays on (at most one).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkManager.h"

namespace tdw {

class TidewatchNetworkManager : public net::NetworkManager {
 public:
  float offlineShipStaySeconds = 600;
  int serverTickRate = 60;
  int clientTickRate = 120;

  static constexpr int ServerSendRate(int rate) { return rate < 10 ? 10 : rate > 120 ? 120 : rate; }
  static constexpr int ClientSendRate(int rate) { return rate < 10 ? 10 : rate > 240 ? 240 : rate; }

  // The current world's manager, or nullptr.
  static TidewatchNetworkManager* Instance();

  // --- online registry (per world; the server's) ---
  static void ServerRegisterOnlineAccount(int accountId, net::NetworkConnection* conn);
  static bool ServerUnregisterOnlineAccount(int accountId, net::NetworkConnection* conn);
  static net::NetworkConnection* GetOnlineConnection(int accountId);
  static int OnlineAccountCount();
  static bool IsAccountCurrentlyOnline(int accountId);
  static bool IsAccountOnlineOnOtherConnection(int accountId, net::NetworkConnection* conn);
  // Moves a new login's ship to where the account's offline ship was and removes that one.
  static void ServerHandleDuplicateShip(engine::GameObject* newShip, int accountId);

  // "Oyundan çıktı." or "Oyundan çıktı (N dk oynadı)."; data {"sec":S[,"gold","pearl","coin"]}.
  static std::string LogoutMessage(int64_t sessionSeconds);

  // No command runs for a player whose login has not finished, except the login itself.
  static bool CommandAllowed(net::NetworkConnection& conn, net::NetworkBehaviour& target, const net::RemoteSlot& slot);

  struct Registry {
    std::unordered_map<int, std::shared_ptr<net::NetworkConnection>> onlineByAccountId;
  };

  void OnServerDisconnect(net::NetworkConnection& conn) override;
  void OnServerAddPlayer(net::NetworkConnection& conn) override;
  void OnClientDisconnect() override;
  // A client whose server names no scene enters this one itself once connected ("" for
  // none), before it reports ready, so the server's objects arrive in it.
  std::string clientGameScene;
  void OnClientConnect() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStopServer() override;

 protected:
  void Awake() override;
  void Update() override;
  // The server stops (saving every session) before the world's other quit work runs.
  void OnApplicationQuit() override;

 private:
  static Registry* CurrentRegistry();
  static void SaveEverythingOf(engine::GameObject& player);
};

}  // namespace tdw
