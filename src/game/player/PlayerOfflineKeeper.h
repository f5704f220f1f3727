#pragma once
// Keeps a player's ship in the world after its connection dropped, as an offline ship, for
// the manager's stay time; a reconnect within that time continues in its place. Keeps the
// per-world list of offline ships by account id that the login looks ships up in.
#include <unordered_map>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerOfflineKeeper : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerOfflineKeeper);

 public:
  SyncVar<bool> isOffline{this, false};
  uint64_t offlineRoutine = 0;

  // The profile's account id when above 0, else the identity's player id; 0 without either.
  int GetAccountId() const;

  void ServerBeginOfflineCountdown(float seconds);
  static PlayerOfflineKeeper* ServerFindOfflineShip(int accountId);
  void ServerRegisterOfflineShip();
  void ServerUnregisterOfflineShip();
  void ServerSaveEverythingAndReleaseMemory();
  // The top bar's logout: saves, leaves the online registry and removes the ship at once.
  TDW_COMMAND(CmdRequestImmediateDestroy)() { ServerLogoutNow(); }
  void ServerLogoutNow();

  struct Registry {
    std::unordered_map<int, engine::Handle<PlayerOfflineKeeper>> offlineByAccountId;
  };

 protected:
  void OnStopServer() override { ServerUnregisterOfflineShip(); }
  void OnDestroy() override;

 private:
  engine::Routine Countdown(float seconds);
};

}  // namespace tdw
