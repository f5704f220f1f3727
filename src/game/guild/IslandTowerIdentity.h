#pragma once
// An island tower: a networked object standing in a built slot of a guild island. On the
// server it looks for enemy player ships on its map every check interval, shoots the nearest
// in range, takes damage from players' cannons and projectile items (never from its owner
// guild's members), reports every hit and its fall to the island registry and leaves 0.6 s
// after it falls. On the clients its synchronised fields drive the world's tower looks.
#include <cstdint>
#include <map>
#include <vector>
#include <string>

#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/common/Saturating.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/common/TowerHitPoints.h"
#include "game/items/SmokeEndHolder.h"
#include "game/npc/NpcColor.h"

namespace tdw {

namespace engine {
class GameObject;
}
class MapLocationOnline;

class IslandTowerIdentity : public TowerHitPoints, public SmokeEndHolder, public SmokeCloudHolder {
  TDW_NETWORK_BEHAVIOUR(IslandTowerIdentity);

 public:
  static constexpr const char* DefaultName = "Ada Kulesi";
  static constexpr double RemovalDelaySeconds = 0.6;

  // The island it stands on (server only) and its slot.
  int32_t islandId = 0;
  // Synchronised, in this order.
  SyncVar<int32_t> towerSlotIndex{this, 0};
  SyncVar<std::string> towerName{this, DefaultName, &IslandTowerIdentity::OnNameChanged};
  bool isNeutralTower = true;
  SyncVar<int32_t> currentHp{this, 5000, &IslandTowerIdentity::OnHpChanged};
  // Damage of attackers' shots already fired at the tower and not landed yet.
  SyncVar<int32_t> pendingDamage{this, 0, &IslandTowerIdentity::OnPendingChanged};
  // Network time until which the tower is smoked.
  SyncVar<double> smokeEndTime{this, 0, &IslandTowerIdentity::OnSmokeChanged};
  SyncVar<int32_t> maxHp{this, 5000};
  // 0: neutral.
  SyncVar<int32_t> ownerGuildId{this, 0, &IslandTowerIdentity::OnOwnerChanged};
  SyncVar<std::string> ownerGuildTag{this, ""};

  // Look (the template's): picture names, the wreck below this HP ratio, the bar colours.
  std::string normalSprite, wreckSprite;
  float wreckThreshold = 0.4f;
  NpcColor highHpColor{0, 1, 0, 1};
  NpcColor mediumHpColor{1, 0.92156863f, 0.015686275f, 1};
  NpcColor lowHpColor{1, 0, 0, 1};
  engine::Vec3 hpFillFullScale{1, 1, 1};

  // Combat tuning.
  float attackRange = 10, detectionRange = 14, attackCooldown = 4, checkInterval = 0.5f;
  float projectileDuration = 1;
  // Used only for the projectile visual.
  std::string ammoId = "ball";
  int32_t fallbackDamage = 800;

  // Server state.
  bool deathHandled = false;
  double nextAttackTime = 0;
  engine::Handle<engine::GameObject> currentTarget;
  bool combatEnabled = false;
  std::map<int32_t, int64_t> guildDamageTable;
  std::vector<engine::Handle<engine::GameObject>> trophyHitters;
  int serverShotsFired = 0;

  // --- hit points as the rest of the game sees them ---
  const std::string& TowerDisplayName() const override { return towerName.Value(); }
  int EffectiveRemainingHp() const override { return SubSaturating<int>(currentHp, pendingDamage); }
  int HpCurrent() const override { return currentHp; }
  int HpMax() const override { return maxHp; }
  int HpPending() const override { return pendingDamage; }
  bool HpDead() const override { return currentHp < 1 || deathHandled; }
  void ServerAddHpPending(int delta) override { pendingDamage = ClampPending(0LL + pendingDamage + delta); }
  int ServerTakeHit(int amount, engine::GameObject* attacker) override { return ServerTakeDamage(amount, attacker); }
  int ServerHealHit(int amount) override { return ServerHeal(amount); }
  // An owned tower takes no fire from its guild's members, nor from players whose guild is
  // not known yet.
  bool RefusesAttacker(const engine::GameObject* attacker) const override;
  double SmokeEndTime() const override { return smokeEndTime; }
  void SetSmokeEndTime(double end) override { smokeEndTime = end; }
  bool TargetSmoked() const override;

  // --- server ---
  void ServerInitializeTower(int island, int ownerId, const std::string& ownerTag, bool neutral, const std::string& name,
                             int mapNumber, int mapLayer);
  // The hit points the hit took off.
  int ServerTakeDamage(int amount, engine::GameObject* attacker);
  int ServerHeal(int amount);
  void ServerDie();
  void Tick();
  bool IsTargetValid(const engine::GameObject* target) const;
  engine::GameObject* FindTarget() const;
  const std::map<int32_t, int64_t>& GetGuildDamageTable() const { return guildDamageTable; }
  // The name's owner prefix: "<color=yellow>[tag]</color> " (the tag's markup escaped).
  static std::string NamePrefix(const std::string& tag);

  // --- client calls ---
  TDW_CLIENT_RPC(RpcPlayHit)();
  TDW_CLIENT_RPC(RpcPlayExplosion)();
  TDW_CLIENT_RPC(RpcDamagePopup)(float x, float y, float z, int32_t damage, bool shield);
  TDW_CLIENT_RPC(RpcPlayTargetHit)(uint32_t targetNetId);

  // What the looks show (every peer): the wreck picture, the bar's fraction and colour.
  void RefreshVisual();
  static float BarFraction(int current, int pending, int max);
  NpcColor BarColor(float fraction) const;
  bool clientShowsWreck = false;
  float clientHpRatio = 1, clientBarFraction = 1;
  NpcColor clientBarColor{0, 1, 0, 1};
  int clientHitsPlayed = 0, clientExplosionsPlayed = 0, clientPopups = 0, clientTargetHits = 0;
  bool clientHidden = false;

  // Test access (load-test runs; game code never calls it): one shot at `target` as the combat
  // loop fires it; the routine's id.
  uint64_t TestStartShot(engine::GameObject& target) { return StartRoutine(ServerAttackRoutine(&target)); }

 protected:
  void Awake() override;
  void Start() override;
  void OnStartServer() override;
  void OnStartClient() override;

 private:
  engine::Routine CombatLoop();
  engine::Routine ServerAttackRoutine(engine::Handle<engine::GameObject> target);
  engine::Routine ServerEnableCombatDelayed(float delay);
  engine::Routine DestroyAfterExplosion();
  MapLocationOnline* Location() const;
  void OnNameChanged(const std::string&, const std::string&) { RefreshVisual(); }
  void OnHpChanged(const int32_t&, const int32_t&) { RefreshVisual(); }
  void OnPendingChanged(const int32_t&, const int32_t&);
  void OnSmokeChanged(const double&, const double&);
  void OnOwnerChanged(const int32_t&, const int32_t&) { RefreshVisual(); }

  engine::Handle<MapLocationOnline> mapLocation_;
  // The tower's own timing jitter: its draws leave the world's random sequence alone.
  engine::Random timing_;
};

}  // namespace tdw
