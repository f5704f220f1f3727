#pragma once
// The ship's cannon combat, on every player ship (server and clients). The owner asks to
// attack its selected target; the server checks the request, marks the ship as
// auto-attacking and from then on checks every frame whether the attack may go on and which
// cannons may fire. Equipped cannons whose reloads round to the same millisecond form one
// reload group: one next-fire time, one ammunition check, one damage, one reservation of
// pending damage on the target and one landing 1.5 s later. The attack ends when the owner
// stops it, the target becomes invalid or leaves the range of every attack cannon, or
// another system stops it (smoke, harpoon, dizziness, repair, the offline countdown, sinking).
//
// Targets, reservations, the target cache and the landing and frost routines hold handles:
// a target or shooter gone during a flight is seen, and pending damage never goes below 0.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PvpKillRules.h"
#include "game/common/HitPoints.h"
#include "game/player/ShipAttack.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

struct AmmoDefinition;
struct CannonDefinition;
class MapLocationOnline;
class PlayerAmmoInventoryOnline;
class PlayerCannonInventoryOnline;
class PlayerDizzyEffectOnline;
class CombatItemEffects;
class PlayerCombatPresenter;
class PlayerStatsOnline;

// One salvo in flight: its target and what it will apply.
struct PendingCannonReservation {
  uint64_t id = 0;
  HitPointsHandle target;
  // Set when the target is a player ship (the kill claim is released through it).
  engine::Handle<PlayerStatsOnline> enemyPlayer;
  int amount = 0;
  bool locked = true;
  bool crit = false;
  bool shieldUsed = false;
};

class PlayerCombatOnline : public net::NetworkBehaviour, public ShipAttack {
  TDW_NETWORK_BEHAVIOUR(PlayerCombatOnline);

 public:
  static constexpr double AttackFullCheckInterval = 0.25;
  static constexpr int MaxSalvoDamage = CombatRules::MaxSalvoDamage;
  static constexpr int HealGroupKeyOffset = 536870912;  // 2^29: heal groups beside the attack groups
  static constexpr double HealFullCheckInterval = 0.25;
  static constexpr float HealFalloffStartRatio = 0.5f;
  static constexpr float HealFalloffMinMultiplier = 0.25f;

  // --- tuning (scene data may override) ---
  engine::Handle<engine::GameObject> firePoint;  // the ship itself when unset
  float projectileFlyDuration = 1.5f;
  float npcResumeExtraDelay = 2;
  float critChance = 0.08f;
  float critMultiplier = CombatRules::CritMultiplier;
  float damageVarianceMinRatio = 0.94f;
  // Status ammunition.
  std::string iceAmmoId = "Ammo_Ice";
  float iceFreezeChance = 10;
  float iceFreezeDuration = 5;
  std::vector<std::string> frostAmmoIds{"ice", "burning_ice"};
  int frostTicks = 3;
  float frostIntervalSeconds = 4;
  float frostDamageFraction = 0.05f;
  std::string frostSnowflakeSprite;  // resource path of the snowflake shown on clients
  std::string normalIceAmmoId = "ice";
  float normalIceFreezeChance = 5;
  float normalIceFrostDamageFraction = 0.03f;
  std::string heartbreakerAmmoId = "heartbreaker";
  float heartbreakerDizzyChance = 100;
  float heartbreakerDizzyDuration = 6;

  // --- synchronised, in this order ---
  // The earliest next-fire time of the current mode's groups (network time; 0 before the first shot).
  SyncVar<double> nextFireTime{this, 0};
  SyncVar<bool> autoAttacking{this, false};
  // The network id of the target (a player ship, a computer ship or a tower); 0 when idle.
  SyncVar<uint32_t> autoTarget{this, 0};

  // --- server state ---
  std::unordered_map<int, double> nextFireTimePerCannon;
  double attackNextFullCheck = 0;
  double healNextFullCheck = 0;
  std::vector<PendingCannonReservation> pendingCannonReservations;

  // --- client requests (local player) ---
  void RequestAttackCurrentTarget();
  void RequestStopAttack();
  TDW_COMMAND(CmdStartAutoAttack)(uint32_t targetNetId);
  TDW_COMMAND(CmdStopAutoAttack)() { StopAttackServer(); }

  // --- server operations ---
  void ServerStartAutoAttack(engine::GameObject* target, bool fromClient);
  void ServerForceStopAttack() override { StopAttackServer(); }
  void StopAttackServer();
  const AmmoDefinition* ServerGetSelectedAmmo() const;
  engine::GameObject* ServerAutoTarget() const { return autoAttacking ? target_.Get() : nullptr; }
  bool IsAutoAttacking() const { return autoAttacking; }
  bool IsAttacking() const override { return autoAttacking; }
  double GetNextFireTime() const { return nextFireTime; }
  // The server's per-frame attack loop: the target check, then the full check.
  void ServerAttackTick();
  // The full check: fires every ready group in range, in the order the groups were met.
  void TryServerAttackAllReadyCannons();
  void RecalculateNextFireTime();
  // The damage of a salvo before the fire-time factors, with this ship's bonuses.
  int CalculateGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo);
  bool IsFrostAmmo(const AmmoDefinition& ammo) const;
  bool IsNormalIce(const AmmoDefinition& ammo) const;
  float FreezeChanceFor(const AmmoDefinition& ammo) const;
  float FrostFractionFor(const AmmoDefinition& ammo) const;

  // --- heal ammunition (server unless noted) ---
  // The heal salvo loop, run instead of the attack salvo while heal ammunition is selected.
  void TryServerHealAllReadyCannons(const AmmoDefinition& ammo);
  void FireHealGroup(std::vector<SalvoMember> members, const AmmoDefinition& ammo);
  int CalculateGroupHeal(std::span<const SalvoMember> members, const AmmoDefinition& ammo) const;
  // Both sides: the heal factor for the target's hit points, and whether it has any (player
  // ships and towers take heal shots).
  static float HealFalloff(const engine::GameObject* target);
  static bool TryGetHealTargetHp(const engine::GameObject* target, int& hp, int& maxHp);
  static bool IsHealTargetFull(const engine::GameObject* target);
  static bool TakesHealShots(const HitPoints* hp);
  // Client: the owner has heal ammunition selected.
  bool LocalHealMode() const;

  // --- player kills and anti-farming (server) ---
  static constexpr double FarmGuardWindowSeconds = PvpKillRules::FarmGuardWindowSeconds;
  static constexpr int FarmGuardHitThreshold = PvpKillRules::FarmGuardHitThreshold;
  static constexpr int FarmGuardBpKillsPerPairPerDay = PvpKillRules::FarmGuardBpKillsPerPairPerDay;
  static constexpr int64_t PlayerDamageRankCapPerPairPerDay = PvpKillRules::PlayerDamageRankCapPerPairPerDay;
  // A player ship this ship sank. At fire time (early) the victim only records this ship's
  // claim; when it really dies, the claimant of a recent claim is credited, else this ship.
  void ServerOnPlayerKilledByMe(PlayerStatsOnline* enemyPlayer, bool early);
  static bool ServerCheckAndTrackDailyKillBp(int killerAccountId, int victimAccountId);
  static bool ServerCheckAndTrackFarmGuard(int attackerAccountId, int victimAccountId);
  // How much of a salvo's damage on a player counts for this ship's player-damage ranking.
  int64_t ServerCountablePlayerDamage(PlayerStatsOnline* enemyPlayer, int64_t damage);
  static int ServerGameDay();
  static void ServerEnsureDailyKillBpLoaded(int today);
  static void ServerSaveDailyKillBp(int today);
  static void ServerEnsureRankDamageLoaded(int today);
  static void ServerSaveRankDamageThrottled(int today);
  // The network manager's per-frame call: the damage table's write once its throttle ends.
  static void ServerTickPvpCounters();
  // At server stop: the damage table's changes not yet written.
  static void ServerFlushPvpCounters();

  // --- calls to clients (their client side comes with the combat client calls) ---
  TDW_TARGET_RPC(TargetSetCurrentAttackTarget)(net::NetworkConnection*, uint32_t targetNetId);
  TDW_TARGET_RPC(TargetClearCurrentAttackTarget)(net::NetworkConnection*);
  TDW_TARGET_RPC(TargetUpdateCombatHealth)(net::NetworkConnection*, uint32_t targetNetId, int32_t hp, int32_t maxHp);
  TDW_CLIENT_RPC(RpcDamagePopup)(engine::Vec3 at, int32_t damage, bool powder, bool shield, bool critical);
  TDW_TARGET_RPC(TargetDamagePopupForVictim)(net::NetworkConnection*, engine::Vec3 at, int32_t damage, bool powder,
                                             bool shield, bool critical);
  TDW_CLIENT_RPC(RpcFrostFx)(uint32_t targetNetId, int32_t damage);
  TDW_CLIENT_RPC(RpcPlayVictoryEffect)();
  TDW_TARGET_RPC(TargetShowKillReward)(net::NetworkConnection*, std::string victimName, int64_t awardedBp);
  TDW_TARGET_RPC(TargetShowDeathMessage)(net::NetworkConnection*, std::string killerName);
  TDW_TARGET_RPC(TargetHealTargetFull)(net::NetworkConnection*, bool isPlayer);
  TDW_CLIENT_RPC(RpcHealHit)(engine::Vec3 worldPos, int32_t amount, uint32_t targetNetId, std::string ammoId);
  TDW_CLIENT_RPC(RpcNpcFreezeFx)(uint32_t targetNetId, float seconds);
  TDW_CLIENT_RPC(RpcPlayFireSound)(bool skipCannonSound) { ClientFireSound(skipCannonSound); }
  TDW_TARGET_RPC(TargetPlayFireSound)(net::NetworkConnection*, bool skipCannonSound) { ClientFireSound(skipCannonSound); }
  TDW_CLIENT_RPC(RpcPlayImpactSound)() { ClientImpactSound(); }
  TDW_TARGET_RPC(TargetPlayImpactSound)(net::NetworkConnection*) { ClientImpactSound(); }
  TDW_CLIENT_RPC(RpcPlayExplosionSound)() { ClientExplosionSound(); }
  TDW_TARGET_RPC(TargetPlayExplosionSound)(net::NetworkConnection*) { ClientExplosionSound(); }
  // The victim's combat panel lists a computer ship or tower that hit it.
  TDW_TARGET_RPC(TargetAddAttackerToPanel)(net::NetworkConnection*, uint32_t attackerNetId);
  TDW_TARGET_RPC(TargetForceRefreshTarget)(net::NetworkConnection*, uint32_t targetNetId);

  // The target the owner's display shows (0: none), as last told.
  uint32_t clientAttackTargetNetId = 0;

  // --- sounds of combat ---
  std::string fireSound = "Sounds/cannon_fire";
  std::string impactSound = "Sounds/cannon_impact";
  std::string explosionSound = "Sounds/ship_explosion";
  // Everybody near hears every ship's shots (the world's combat sound setting), or the shooter alone.
  bool OthersHearShots() const;
  bool SoundsOnlyForOwner() const;
  void ServerFireSound(bool skipCannonSound);
  void ServerImpactSound();
  void ServerExplosionSound();
  // A computer ship this ship attacks took damage from it: the owner's panel refreshes.
  void ServerNotifyTargetHpChanged(uint32_t targetNetId);
  void ClientFireSound(bool skipCannonSound);
  void ClientImpactSound();
  void ClientExplosionSound();

  // --- client ---
  // The attack button's reload fill on the owner's client (every frame).
  void UpdateCooldownUI();

  // --- test access (load-test runs; game code never calls it) ---
  // One hit of `raw` damage from one gun of `cannon` at `target`, without ammunition, powder
  // or reservation: the skin's bonus against the target's kind and the crit roll of this ship
  // are applied as at firing, then the hit lands after the projectile's flight. Returns the
  // routine's id, 0 when no server runs.
  uint64_t TestStartHit(engine::GameObject& target, int raw, const CannonDefinition* cannon);

 protected:
  void Update() override;
  void OnStopServer() override;

 private:
  // The ship's own components, looked up on first use.
  void FindSiblings() const;
  PlayerCombatPresenter* Presenter();
  PlayerStatsOnline* Stats() const { FindSiblings(); return stats_.Get(); }
  PlayerAmmoInventoryOnline* Ammo() const { FindSiblings(); return ammo_.Get(); }
  PlayerCannonInventoryOnline* Cannons() const { FindSiblings(); return cannons_.Get(); }
  CombatItemEffects* Items() const;
  MapLocationOnline* MyMap() const { FindSiblings(); return myMap_.Get(); }
  // A smoke cloud hides the object (the items answer).
  static bool IsSmoked(const engine::GameObject* object);
  bool OwnShipDizzy() const;
  bool OwnShipSmoked() const;
  bool TargetSmoked() const;
  struct TargetCache {
    engine::Handle<engine::GameObject> identity;
    engine::Handle<MapLocationOnline> map;
    engine::Handle<PlayerStatsOnline> player;
    // What the target's hit points are kept by (none for what cannon fire cannot hit).
    HitPointsHandle hp;
  };
  void RefreshTargetCache();
  // The one rule of a target that cannon fire may start or go on at; the second form asks it
  // of the cached target.
  bool IsValidTarget(engine::GameObject* t, const HitPoints* hp, const MapLocationOnline* theirMap, bool heal) const;
  bool CachedTargetValid(bool heal) const;
  bool SelectedAmmoHeals() const;
  // The attack's check of every frame and every full check: this ship neither dizzy nor
  // smoked, its target unsmoked and valid for the mode.
  bool MayFireAtTarget(bool heal);
  void FireCannonGroup(std::vector<SalvoMember> members, const AmmoDefinition& ammo, HitPoints& target,
                       PlayerStatsOnline* player);
  void PauseDuringAttack(HitPoints* target, const CannonDefinition* cannon);
  void PlayProjectile(const AmmoDefinition& ammo);
  engine::Routine ApplyHealAfterProjectile(engine::Handle<engine::GameObject> target, int amount,
                                          const AmmoDefinition* ammo, std::vector<SalvoMember> members);
  engine::Routine ApplyHitAfterProjectile(engine::Handle<engine::GameObject> target, int damage,
                                          std::vector<SalvoMember> members, const AmmoDefinition* ammo,
                                          bool powderUsed, uint64_t reservationId);
  void GiveShotRewards(const CannonDefinition* cannon, const AmmoDefinition* ammo, int cannonCount,
                       int targetPlayerAccountId, bool npcTarget);
  void TryApplyIceFreeze(PlayerStatsOnline* enemyPlayer, const AmmoDefinition& ammo);
  void TryApplyIceFreezeNpc(engine::GameObject& npc, const AmmoDefinition& ammo);
  void ServerApplyFrost(engine::GameObject* target, const AmmoDefinition& ammo, int hitDamage);
  engine::Routine FrostRoutine(engine::Handle<engine::GameObject> target, int tick);
  void TryApplyHeartbreakerDizzy(PlayerStatsOnline* enemyPlayer, const AmmoDefinition& ammo);
  void ClearFrostIcon(PlayerStatsOnline* target);
  // The whole credit of a kill (points, shares, trophy, quest, war board, notices).
  void ServerCreditKill(PlayerStatsOnline& victim);
  // Drops this ship's claim on a victim that is no longer doomed.
  void ReleaseClaimIfSurvived(PlayerStatsOnline* victim);
  PendingCannonReservation TakeReservation(uint64_t id);
  float ReloadFactor() const;
  float CastleAdjustedReload(float reloadSeconds) const;
  void AddPending(const PendingCannonReservation& r, int amount);

  engine::Handle<engine::GameObject> target_;
  TargetCache cache_;
  // The full check's buffers, cleared and reused.
  std::vector<SalvoMember> attackEquippedBuffer;
  std::unordered_map<int, std::vector<SalvoMember>> attackGroups;
  std::vector<int> attackGroupOrder;
  // Heal groups by key (they stay once made; their members are refilled on every check), in
  // the order they were made, and the next fire times noted in one pass.
  std::unordered_map<int, std::vector<SalvoMember>> healGroups;
  std::vector<int> healGroupOrder;
  std::vector<std::pair<int, double>> healFireTimesBuffer;
  uint64_t nextReservationId_ = 1;
  mutable bool siblingsFound_ = false;
  mutable engine::Handle<PlayerStatsOnline> stats_;
  mutable engine::Handle<PlayerAmmoInventoryOnline> ammo_;
  mutable engine::Handle<PlayerCannonInventoryOnline> cannons_;
  mutable engine::Handle<MapLocationOnline> myMap_;
  mutable engine::Handle<PlayerDizzyEffectOnline> dizzy_;
  // The selected ammunition's definition, looked up again only when the selection changes.
  mutable const AmmoDefinition* selectedDef_ = nullptr;
  mutable const void* selectedTable_ = nullptr;
  mutable std::string selectedFor_;
};

}  // namespace tdw
