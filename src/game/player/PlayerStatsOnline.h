#pragma once
// The player ship's stats: hit points, the damage locked by projectiles still in flight,
// the damage intake with its chain of reductions, healing, sinking and respawn; and
// experience and elite points: lifetime totals that grants only ever raise (guarded saves
// refuse a lower value than the stored one), grants that arrive before the values are
// loaded kept and applied after the load, and the elite level derived from the elite points.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/HitPoints.h"
#include "game/common/Saturating.h"
#include "game/common/SavedComponent.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/player/EliteLevels.h"
#include "game/player/ShipStatusSource.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class PlayerStatsOnline : public net::NetworkBehaviour,
                          public ShipStatusSource,
                          public SavedComponent,
                          public HitPoints,
                          public SmokeCloudHolder {
  TDW_NETWORK_BEHAVIOUR(PlayerStatsOnline);

 public:
  static constexpr double FirstLoadDelaySeconds = 0.7;
  static constexpr double LoadRetrySeconds = 0.5;
  static constexpr const std::array<int, 16>& EliteLevelRequirements = EliteLevels::Requirements;
  static constexpr int MaxEliteLevel = EliteLevels::MaxLevel;

  static constexpr double UnderAttackSeconds = 10;
  static constexpr float RespawnHpFraction = 0.1f;
  static constexpr float EarlySinkExtraSeconds = 1.5f;
  static constexpr const char* DefaultKillerName = "Düşman";

  // Synchronised, in the order they are sent.
  SyncVar<int32_t> currentHp{this, 1000, &PlayerStatsOnline::OnHpChanged};
  SyncVar<int32_t> maxHp{this, 1000, &PlayerStatsOnline::OnMaxHpChanged};
  SyncVar<int32_t> pendingDamage{this, 0, &PlayerStatsOnline::OnPendingDamageChanged};
  SyncVar<int64_t> totalXp{this, 0};
  SyncVar<int32_t> currentXp{this, 0, &PlayerStatsOnline::OnXpSynced};
  SyncVar<int32_t> maxXp{this, 1000, &PlayerStatsOnline::OnXpSynced};
  SyncVar<int32_t> elitePoint{this, 0, &PlayerStatsOnline::OnEliteSynced};
  SyncVar<int64_t> totalElitePoint{this, 0};
  SyncVar<int32_t> eliteLevel{this, 1, &PlayerStatsOnline::OnEliteSynced};
  // Sunk and waiting to respawn; staff god mode (a dead ship in god mode stays visible).
  SyncVar<bool> isDead{this, false, &PlayerStatsOnline::OnDeadStateChanged};
  SyncVar<std::string> lastKillerName{this, DefaultKillerName};
  SyncVar<bool> adminGodMode{this, false};
  // Network time until which a smoke bomb hides the ship; network time of the last damage.
  SyncVar<double> smokeEndTime{this, 0, &PlayerStatsOnline::OnSmokeChanged};
  SyncVar<double> lastDamageTime{this, 0};
  // Server only.
  // The last early kill claim: its network time (-1: none) and the claiming ship.
  double killCreditedAt = -1;
  engine::Handle<engine::GameObject> killClaimant;
  engine::Handle<engine::GameObject> ServerLastAttacker;
  double ServerLastAttackerTime = -999;
  float earlySinkFxUntil = -1;
  bool xpLoaded = false;
  bool eliteLoaded = false;
  int64_t pendingXpAdd = 0;
  int pendingEliteAdd = 0;

  // --- hit points (read anywhere) ---
  int EffectiveRemainingHp() const override { return SubSaturating<int>(currentHp, pendingDamage); }
  HitPointKind HpKind() const override { return HitPointKind::PlayerShip; }
  int HpCurrent() const override { return currentHp; }
  int HpMax() const override { return maxHp; }
  int HpPending() const override { return pendingDamage; }
  bool HpDead() const override { return isDead || currentHp < 1; }
  void ServerAddHpPending(int delta) override { pendingDamage = ClampPending(0LL + pendingDamage + delta); }
  // A cannon shot's damage arrives with the shooter's factors and this ship's reductions applied.
  int ServerTakeHit(int amount, engine::GameObject* attacker) override { return ServerTakeDamage(amount, attacker, true); }
  int ServerHealHit(int amount) override {
    const int before = currentHp;
    ServerHeal(amount);
    return currentHp - before;
  }
  int DisplayHp() const;
  bool IsDoomed() const;
  bool IsUnderAttack() const { return SecondsSinceLastDamage() < UnderAttackSeconds; }
  double SecondsSinceLastDamage() const;
  bool TakesBloodlustCrits() const;
  float IncomingCritMultiplier() const;

  // --- damage and healing (server) ---
  // Each returns the hit points actually taken off (0 when nothing was applied).
  int ServerTakeDamage(int amount) { return ServerTakeDamage(amount, nullptr); }
  int ServerTakeDamage(int amount, engine::GameObject* attacker) { return ServerTakeDamage(amount, attacker, false, false); }
  int ServerTakeDamage(int amount, engine::GameObject* attacker, bool alreadyReduced) {
    return ServerTakeDamage(amount, attacker, alreadyReduced, false);
  }
  int ServerTakeDamage(int amount, engine::GameObject* attacker, bool alreadyReduced, bool critAlreadyApplied);
  // What a hit fired now will deal, a shield charge used if one applies; hit points untouched.
  int ServerLockIncomingDamage(int amount, engine::GameObject* attacker, bool& shieldUsed);
  int ApplyIncomingReductions(int amount, engine::GameObject* attacker, bool consumeShield, bool& shieldUsed);
  int ApplyIncomingBloodlustCrit(int amount, bool& crit) const;
  void ServerHeal(int amount);
  void ServerUpdateSpeedFromHp();
  void ServerPlayImpactVisuals();

  // --- sinking and respawn (server) ---
  void ServerDie();
  std::string GetKillerName(engine::GameObject* attacker) const;
  void ServerPlaySinkingEarly(float projectileFlyTime);
  void ServerRespawnRandom();
  void ServerRespawnNow();
  void ServerReturnFromHuntMapIfNeeded();
  // Where a sunk ship comes back: a random point of open water on its map, on the movement
  // lattice unless that is blocked (where it is, without the maps).
  engine::Vec3 GetRandomRespawnPosition();
  // A login that takes over the account's offline ship continues with its hit points,
  // whether it was damaged or sunk while it waited.
  void ServerTakeOverHitPoints(const PlayerStatsOnline& offlineShip);

  // --- hit points at login (server) ---
  // The login's loads raise the maximum one source after another (timed buffs, decks, the
  // skin), and each source keeps the hit points by its own rule: set before them, a damaged
  // ship would come back healed by a crystal blessing and a full one short of its decks. So
  // the restored value is set at once and, while the login's loads are pending, held and set
  // again, within 1..maximum, when they are done: a log-out and a log-in neither heal nor
  // hurt. Damage taken meanwhile comes off the held value; a sinking drops it.
  static constexpr int FullHp = std::numeric_limits<int32_t>::max();
  void ServerRestoreHp(int hp);
  void ServerFinishLoginHp();
  bool HpRestoreHeld() const { return heldHp_.has_value(); }
  // The hit points of a living ship that a save writes: the held value while there is one.
  int HpToSave() const;

  // The death panel's respawn button and the top bar before a logout.
  TDW_COMMAND(CmdRequestRespawn)() { if (isDead) ServerRespawnRandom(); }
  TDW_COMMAND(CmdRequestRespawnStandard)() { if (isDead) ServerRespawnRandom(); }

  TDW_CLIENT_RPC(RpcPlayHit)();
  // Every observer of a ship a kraken poison tick hit, with the damage it took.
  TDW_CLIENT_RPC(RpcKrakenPoisonTick)(int32_t damage);
  TDW_CLIENT_RPC(RpcPlayExplosion)();
  TDW_CLIENT_RPC(RpcSetDeadVisual)(bool dead) { SetDeadVisual(dead); }
  TDW_CLIENT_RPC(RpcRespawnVisual)(engine::Vec3 position, int hp);
  // The owner's death screen: shown with its default text, hidden after the respawn.
  TDW_TARGET_RPC(TargetShowDeathPanel)(net::NetworkConnection*);
  TDW_TARGET_RPC(TargetHideDeathPanel)(net::NetworkConnection*);
  TDW_TARGET_RPC(TargetHideHuntIcons)(net::NetworkConnection*) {}
  // The attacker's network id: the combat information panel lists it.
  TDW_TARGET_RPC(TargetRegisterAttacker)(net::NetworkConnection*, uint32_t attackerNetId);

  // --- client ---
  // Hides or shows the ship's colliders and, through its views, its look while it lies sunk.
  void SetDeadVisual(bool dead);
  // Redraws the ship's world hit-point bar (its view) and, for the local player, the bottom
  // panel's display (the panel comes with the HUD); the redraws are counted.
  void ForceRefreshHpBar();
  int clientHpBarRedraws = 0;
  // What this client was last told to show (the death panel and effects come with the HUD).
  bool clientDeathPanelShown = false;
  bool clientDeadVisual = false;
  int clientExplosionsPlayed = 0;
  uint32_t clientLastAttackerNetId = 0;

  void ServerAddXp(int amount, bool applyEventBoost);
  void ServerAddElitePoint(int amount, bool applyEventBoost);
  void ServerSetElitePoint(int newValue);
  void ServerSetTotalXp(int64_t newValue);
  void ServerForceSaveNow();
  static constexpr SaveSlots SaveOrders{.disconnect = 40, .takeover = 80, .offlineRelease = 40, .restart = 80};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  void ServerLoadEliteDelayed();
  void ServerLoadXpDelayed();
  void ServerSaveElite();
  void ServerSaveXp();
  void RefreshRankingAfterStatsLoad();

  bool IsStatsLoaded() const { return eliteLoaded && xpLoaded; }
  static int CalculateEliteLevel(int point) { return EliteLevels::Calculate(point); }
  static int GetRequiredPointForLevel(int level) { return EliteLevels::RequiredPointForLevel(level); }
  int GetNextEliteLevel() const;
  int GetNextEliteRequirement() const { return GetRequiredPointForLevel(GetNextEliteLevel()); }

  int AccountId() const;

  // What the mover and the map change ask of the ship: a sunk or doomed ship takes no
  // orders, a smoked one neither; combat is auto-attacking or damage less than 10 s ago.
  bool ShipIsDead() const override { return isDead; }
  bool ShipIsDoomed() const override { return IsDoomed(); }
  bool ShipIsSmoked() const override;
  bool TargetSmoked() const override { return ShipIsSmoked(); }
  bool ShipInActiveCombat() const override;
  bool ShipIsAutoAttacking() const override;
  // Very large for a ship never damaged (not the time since the clock started).
  double ShipSecondsSinceLastDamage() const override;

 protected:
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;

 private:
  void OnHpChanged(const int32_t& before, const int32_t& now);
  void OnMaxHpChanged(const int32_t& before, const int32_t& now);
  void OnPendingDamageChanged(const int32_t& before, const int32_t& now);
  void OnDeadStateChanged(const bool& before, const bool& now);
  // The smoke cloud over the ship (clients only).
  void OnSmokeChanged(const double& before, const double& now);
  void ShowSmokeCloud();
  void CreditKill(engine::GameObject* attacker);
  void OnXpSynced(const int32_t& before, const int32_t& now);
  void OnEliteSynced(const int32_t& before, const int32_t& now);
  void SetRestoredHp(int hp);
  std::optional<int> heldHp_;
};

}  // namespace tdw
