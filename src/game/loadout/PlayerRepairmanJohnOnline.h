#pragma once
// Repairman John's automatic healing: while John is available (his timed buff or premium)
// and the ship is damaged, alive and not auto-attacking, it heals `healAmount` every
// `tickSeconds` without any request. A check every second starts and stops it; a fresh start
// always waits a full tick before its first heal. It runs beside a manual repair.
#include <cstdint>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerStatsOnline;
class PlayerTimedBuffOnline;

class PlayerRepairmanJohnOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerRepairmanJohnOnline);

 public:
  static constexpr double CheckIntervalSeconds = 1.0;

  int healAmount = 2500;
  float tickSeconds = 3;

  SyncVar<bool> johnRepairActive{this, false};

  bool ShouldRepair();
  void ServerStartJohnRepair();
  void ServerStopJohnRepair();
  void ServerCancelByAttackOrDamage() { ServerStopJohnRepair(); }
  // The once-a-second decision.
  void ServerCheck();

 protected:
  void OnStartServer() override;
  void OnStopServer() override;

 private:
  engine::Routine HealRoutine();
  PlayerStatsOnline* Stats();
  PlayerTimedBuffOnline* Buffs();
  engine::Handle<PlayerStatsOnline> stats_;
  engine::Handle<PlayerTimedBuffOnline> buffs_;
  uint64_t healRoutine_ = 0;
  uint64_t checkInvoke_ = 0;
};

}  // namespace tdw
