#pragma once
// The manual repair: the owner presses the HUD's repair button (or its hotkey), and the
// server heals the ship in ticks until it is full, while it is alive and not attacking.
// Repair cannot start within `damageLockoutSeconds` of the last damage; damage, a shot or a
// logout cancels it. Without Repairman John the ship stops and stays still while repairing
// (a move command the server accepts cancels the repair); with John (or premium) each tick
// heals more and the ship may sail on. Premium halves the tick time.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerStatsOnline;
class PlayerTimedBuffOnline;

// What a repair shows on a client: the ship's repair look (a view) implements it and is told
// each time the client learns the repair state, `owner` on the owner's own ship.
class RepairView {
 public:
  virtual ~RepairView() = default;
  virtual void ShowRepairing(bool repairing, bool owner) = 0;
};

// How long a tick lasts and how much it heals, apart from the component for tests.
struct RepairTickInputs {
  bool john = false;
  bool premium = false;
  int healPerTick = 1000;
  float tickSeconds = 3;
  int johnHealPerTick = 2500;
  float johnTickSeconds = 3;
  // The castles' and the skill tree's repair speed together.
  float bonusPercent = 0;
};
float RepairTickSeconds(const RepairTickInputs& in);
int RepairHealPerTick(const RepairTickInputs& in);

class PlayerRepairOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerRepairOnline);

 public:
  static constexpr float PremiumRepairBonusScale = 1.8181819f;

  // --- settings (scene data) ---
  int healPerTick = 1000;
  float tickSeconds = 3;
  int johnHealPerTick = 2500;
  float johnTickSeconds = 3;
  float damageLockoutSeconds = 3;

  // --- synchronised ---
  SyncVar<bool> isRepairing{this, false, &PlayerRepairOnline::OnRepairStateChanged};
  // Network-clock seconds at which the next tick lands; 0 when not repairing.
  SyncVar<double> nextRepairTickTime{this, 0};

  // --- commands ---
  // Toggles: a running repair is cancelled, otherwise one is started.
  TDW_COMMAND(CmdStartRepair)();

  // --- server ---
  void ServerStartRepair();
  void ServerRequestRepair();
  void ServerCancelRepair();
  void ServerCancelRepairByAttack() { ServerCancelRepair(); }
  void ServerCancelRepairByDamage() { ServerCancelRepair(); }
  void ServerCancelRepairByLogout() { ServerCancelRepair(); }
  // The mover accepted a move command: a ship repairing without John must stay still.
  void ServerOnMoveCommandAccepted();

  TDW_TARGET_RPC(TargetRepairBlockedByDamage)(net::NetworkConnection* target, float remainingSeconds);

  // --- queries ---
  float GetCurrentTickSeconds() const;
  int GetCurrentHealPerTick() const;
  bool HasRepairmanJohn() const;
  bool HasPremium() const;
  // True while repairing without John; the owner's click input asks it.
  bool ShouldBlockMovementForLocalInput() const { return isRepairing && !HasRepairmanJohn(); }
  float GetRepairCooldownFill01() const;

 protected:
  void OnStopServer() override;
  void OnStartClient() override;

 private:
  engine::Routine RepairRoutine();
  bool ContinueTest();
  void StopRepairRoutine();
  void ApplyVisuals(bool repairing);
  PlayerStatsOnline* Stats();
  PlayerTimedBuffOnline* Buffs() const;
  engine::Handle<PlayerStatsOnline> stats_;
  mutable engine::Handle<PlayerTimedBuffOnline> buffs_;
  uint64_t repairRoutine_ = 0;
  void OnRepairStateChanged(const bool&, const bool& now) { ApplyVisuals(now); }
};

}  // namespace tdw
