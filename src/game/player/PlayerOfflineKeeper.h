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
  // The top bar's logout countdown: the ship lies still, unattacked and not attacking, this
  // long (premium players wait less) before it may leave at once.
  static constexpr float LogoutSeconds = 30;
  static constexpr float PremiumLogoutSeconds = 10;
  float LogoutQuietSeconds() const;
  // Whether the ship may leave at once now: not attacking, not moving, not under attack,
  // and quiet for the countdown's length (since its last damage or its start).
  bool ServerMayLogoutNow() const;
  // The top bar's logout: saves, leaves the online registry and removes the ship at once;
  // refused mid-fight and before the countdown could have run out.
  TDW_COMMAND(CmdRequestImmediateDestroy)();
  void ServerLogoutNow();

  struct Registry {
    std::unordered_map<int, engine::Handle<PlayerOfflineKeeper>> offlineByAccountId;
  };

 protected:
  void OnStartServer() override;
  void OnStopServer() override { ServerUnregisterOfflineShip(); }
  void OnDestroy() override;

 private:
  engine::Routine Countdown(float seconds);
  double spawnedAt_ = 0;
};

}  // namespace tdw
