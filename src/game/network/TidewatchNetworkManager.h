#pragma once
// The game's network manager: one object in the game scene, the same on client and
// dedicated server. It sets send and tick rates, wires the game's message handlers when
// the server or the client starts, shuts the server's services down in order, decides
// what happens to a ship whose connection drops. The registry of online accounts lives in
// OnlineAccountRegistry; the manager offers its operations under its own name too.
#include <string>

#include "engine/GameObject.h"
#include "game/player/OnlineAccountRegistry.h"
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

  // --- online registry (per world; the server's): OnlineAccountRegistry's operations ---
  static void ServerRegisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
    OnlineAccountRegistry::ServerRegisterOnlineAccount(accountId, conn);
  }
  static bool ServerUnregisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
    return OnlineAccountRegistry::ServerUnregisterOnlineAccount(accountId, conn);
  }
  static net::NetworkConnection* GetOnlineConnection(int accountId) {
    return OnlineAccountRegistry::GetOnlineConnection(accountId);
  }
  static int OnlineAccountCount() { return OnlineAccountRegistry::OnlineAccountCount(); }
  static bool IsAccountCurrentlyOnline(int accountId) { return OnlineAccountRegistry::IsAccountCurrentlyOnline(accountId); }
  static bool IsAccountOnlineOnOtherConnection(int accountId, net::NetworkConnection* conn) {
    return OnlineAccountRegistry::IsAccountOnlineOnOtherConnection(accountId, conn);
  }
  // Moves a new login's ship to where the account's offline ship was and removes that one.
  static void ServerHandleDuplicateShip(engine::GameObject* newShip, int accountId) {
    OnlineAccountRegistry::ServerHandleDuplicateShip(newShip, accountId);
  }

  // "Oyundan çıktı." or "Oyundan çıktı (N dk oynadı)."; data {"sec":S[,"gold","pearl","coin"]}.
  static std::string LogoutMessage(int64_t sessionSeconds);

  // No command runs for a player whose login has not finished, except the login itself.
  static bool CommandAllowed(net::NetworkConnection& conn, net::NetworkBehaviour& target, const net::RemoteSlot& slot);

  void OnServerDisconnect(net::NetworkConnection& conn) override;
  void OnServerAddPlayer(net::NetworkConnection& conn) override;
  void OnClientDisconnect() override;
  // A client whose server names no scene enters this one itself once connected ("" for
  // none), before it reports ready, so the server's objects arrive in it.
  std::string clientGameScene;
  void OnClientConnect() override;
  void OnStartServer() override;
  void OnStartHost() override;
  void OnStartClient() override;
  void OnStopServer() override;

 private:
  // Whether this client's connection ever reached the server since it started.
  bool clientReachedServer_ = false;

 protected:
  void Awake() override;
  void Update() override;
  // The server stops (saving every session) before the world's other quit work runs.
  void OnApplicationQuit() override;
};

}  // namespace tdw
