#pragma once
// A computer ship's identity: its name and hit points, the damage of shots still in flight,
// its smoke time and reward settings. On the server it records who damaged it and by how
// much, sinks, pays its attackers (by damage share or the killer alone), raises the damage
// and death events world events listen to, and leaves the world. On the clients its hooks
// have the world's looks (NpcLooks) show the name, the hit-point bar and the effects.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "game/common/HitPoints.h"
#include "game/common/Saturating.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/maps/MapLocationHooks.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/DamageShareOwners.h"
#include "game/npc/NpcColor.h"
#include "net/NetworkBehaviour.h"

namespace tdw::engine {
class GameObject;
class World;
}
namespace tdw::render {
class SpriteRenderer;
}
namespace tdw::ui {
class Text;
}

namespace tdw {

class NpcIdentityOnline;

// Whoever owns the ship's roster record; told when the ship sinks.
class NpcDeathListener {
 public:
  virtual ~NpcDeathListener() = default;
  virtual void ServerNotifyNpcKilled(NpcIdentityOnline& npc, engine::Vec3 position) = 0;
};

// A server-side multicast event; a handler that throws is logged under `name` and the
// others still run.
template <typename... A>
class ServerEvent {
 public:
  using Handler = std::function<void(A...)>;
  explicit ServerEvent(const char* name, const char* owner = "NpcIdentityOnline") : name_(name), owner_(owner) {}
  int Add(Handler h) {
    handlers_.emplace_back(++lastId_, std::move(h));
    return lastId_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void Raise(A... args) {
    const auto copy = handlers_;
    for (const auto& [id, h] : copy) {
      try {
        h(args...);
      } catch (const std::exception& e) {
        engine::Log::Error("[{}] {} subscriber failed: {}", owner_, name_, e.what());
      } catch (...) {
        engine::Log::Error("[{}] {} subscriber failed", owner_, name_);
      }
    }
  }

 private:
  const char* name_;
  const char* owner_;
  int lastId_ = 0;
  std::vector<std::pair<int, Handler>> handlers_;
};

class NpcIdentityOnline : public net::NetworkBehaviour, public ShipStatusSource, public HitPoints, public HuntEventShip,
                          public SmokeCloudHolder {
  TDW_NETWORK_BEHAVIOUR(NpcIdentityOnline);

 public:
  static constexpr float EarlySinkExtraSeconds = 1.5f;
  static constexpr double RemovalDelaySeconds = 0.6;
  static constexpr const char* HuntFinalHitKey = "DidaroFinalHitCount";

  // Synchronised, in this order.
  SyncVar<std::string> npcName{this, "NPC", &NpcIdentityOnline::OnNameChanged};
  SyncVar<int32_t> currentHp{this, 1000, &NpcIdentityOnline::OnHpChanged};
  SyncVar<int32_t> pendingDamage{this, 0, &NpcIdentityOnline::OnPendingDamageChanged};
  SyncVar<double> smokeEndTime{this, 0, &NpcIdentityOnline::OnSmokeChanged};
  // The server's movement tick holds a smoked computer ship still, and one that the shots
  // already in flight will sink.
  bool ShipIsSmoked() const override;
  bool TargetSmoked() const override { return ShipIsSmoked(); }
  bool ShipIsDoomed() const override { return currentHp > 0 && pendingDamage > 0 && EffectiveRemainingHp() < 1; }
  SyncVar<int32_t> maxHp{this, 1000, &NpcIdentityOnline::OnMaxHpChanged};

  // Template settings.
  // A hunt-event admiral (set by the event that spawns it).
  bool isEventNpc = false;
  bool IsHuntEventShip() const override { return isEventNpc; }
  // An ordinary ship whose sinking counts towards a hunt admiral's appearance.
  bool isEventCounterNpc = false;
  bool countsForEventRanking = false;
  int64_t rewardGold = 0;
  int64_t rewardPearl = 0;
  int32_t rewardXp = 0;
  int64_t rewardCrystal = 0;
  int32_t rewardElitePoints = 0;
  float sailBrokenHpRatio = 0.4f;
  float sailBrokenSpeedMultiplier = 0.5f;
  int32_t eventRewardSkinId = 0;
  bool eventRewardFinalHitOnly = false;
  bool isHuntBossWithTieredSkins = false;
  int32_t huntSkinTier1Id = 0;
  int32_t huntSkinTier2Threshold = 10;
  int32_t huntSkinTier2Id = 0;
  int32_t huntSkinTier3Threshold = 25;
  int32_t huntSkinTier3Id = 0;
  bool useDamageShareReward = false;
  NpcColor highHpColor{0, 1, 0, 1};
  NpcColor mediumHpColor{1, 235.0f / 255, 4.0f / 255, 1};
  NpcColor lowHpColor{1, 0, 0, 1};
  // What clients draw over the ship (the looks make and link them; no name on the dedicated
  // server): the name, the bar's fill scaled along x from its full scale and coloured by the
  // ratio.
  engine::Handle<ui::Text> nameText;
  engine::Handle<engine::GameObject> hpBarFill;
  engine::Handle<render::SpriteRenderer> hpBarFillRenderer;
  engine::Vec3 hpFillFullScale{1, 1, 1};

  // Server state.
  NpcDeathListener* ownerSpawner = nullptr;
  // The template a spawner built the ship from; empty for escorts and staff spawns.
  std::string sourcePrefab;
  bool deathHandled = false;
  bool diedForRestart = false;
  DamageTable damageTable;
  DamageAccounts damageAccounts;
  float earlySinkFxUntil = -1;

  // The claim of the salvo that doomed the ship: its shooter may collect the killer-only
  // rewards when the ship really sinks within the shot's flight time + 1.5 s.
  struct KillClaim {
    engine::Handle<engine::GameObject> shooter;
    double until = -1;
    bool Active() const { return shooter.Assigned(); }
  };
  KillClaim killClaim;

  using DamagedEvent = ServerEvent<NpcIdentityOnline&, engine::GameObject*, int32_t>;
  using DiedEvent = ServerEvent<NpcIdentityOnline&, engine::GameObject*, bool>;
  // The world's events: every hit (ship, attacker, hit points before it) and every death
  // (ship, killer, died for the restart). Several worlds run in one process; each hears its own.
  static DamagedEvent& ServerDamaged(engine::World& world);
  static DiedEvent& ServerDied(engine::World& world);

  int EffectiveRemainingHp() const override { return SubSaturating<int>(currentHp, pendingDamage); }
  HitPointKind HpKind() const override { return HitPointKind::ComputerShip; }
  int HpCurrent() const override { return currentHp; }
  int HpMax() const override { return maxHp; }
  int HpPending() const override { return pendingDamage; }
  void ServerAddHpPending(int delta) override { pendingDamage = ClampPending(0LL + pendingDamage + delta); }
  int ServerTakeHit(int amount, engine::GameObject* attacker) override {
    const int dealt = std::min(amount, static_cast<int>(currentHp));
    ServerTakeDamage(amount, attacker);
    return dealt;
  }
  void ServerPauseForAttack(float seconds) override { ServerPausePatrol(seconds); }
  void ServerDoomedBy(engine::GameObject* shooter, float projectileFlyTime) override {
    ServerPlaySinkingEarly(projectileFlyTime);
    ServerGrantKillRewardsEarly(shooter, projectileFlyTime);
  }

  // --- server ---
  void ServerTakeDamage(int amount, engine::GameObject* attacker);
  void ServerPlaySinkingEarly(float projectileFlyTime);
  // The salvo that dooms the ship claims the killer-only rewards (paid at the sinking).
  void ServerGrantKillRewardsEarly(engine::GameObject* killer, float projectileFlyTime);
  void ServerCopyDamageTo(DamageTable& table, DamageAccounts& accounts) const;
  void ServerRestoreDamage(const DamageTable& table, const DamageAccounts& accounts);
  void ServerSetData(const std::string& newName, int hp, int64_t gold, int exp, int64_t pearl);
  void ServerSetSpawner(NpcDeathListener* spawner);
  void ServerRefreshSailPenalty();
  void ServerPlayImpactVisuals();
  bool ServerForceExplodeForRestart();
  void ServerPayPartialSharedRewardsBeforeDespawn();
  engine::GameObject* GetCurrentTopAttacker();
  void GiveSharedRewards();
  void GiveRewards(engine::GameObject* killer);
  void GiveRestartPartialRewards();
  void ServerGiveHuntTieredSkinReward(engine::GameObject* finalHitKiller);
  // The event reward skin to the final hitter and, unless final-hit only, the top attacker.
  void ServerGiveEventAdmiralRewardSkin(engine::GameObject* finalHitKiller);
  void ServerGiveRewardSkinTo(engine::GameObject* target, const std::string& reasonKey);
  // The patrol pause of a hit; the gun and patrol read it.
  void ServerPausePatrol(float seconds);
  double patrolPausedUntil = 0;

  // One reward amount of a share: share x setting in single precision, half to even.
  static int64_t ShareOf(float share, int64_t setting);

  // --- client ---
  TDW_CLIENT_RPC(RpcPlayHit)();
  TDW_CLIENT_RPC(RpcPlayExplosion)();
  TDW_TARGET_RPC(TargetShowHuntTierReward)(net::NetworkConnection*, int32_t finalHitCount) {
    clientHuntTierNotice = finalHitCount;
  }
  TDW_TARGET_RPC(TargetShowSpecialSkinReward)(net::NetworkConnection*, std::string admiralName, std::string reasonKey);
  TDW_CLIENT_RPC(RpcAnnounceSpecialSkinWinner)(std::string winnerName, std::string skinName);
  std::string clientSkinWonNotice;
  std::string clientSkinWinnerNotice;

  // The bar's fill ratio and colour: in-flight damage shows as already lost.
  static float BarRatio(int current, int pending, int max);
  NpcColor BarColor(float ratio) const;
  void RefreshVisual();
  bool IsDamagedState() const { return isDamagedState; }
  std::string clientShownName;
  float clientBarRatio = 1;
  NpcColor clientBarColor{0, 1, 0, 1};
  bool isDamagedState = false;
  int clientHitsPlayed = 0;
  int clientExplosionsPlayed = 0;
  int clientHuntTierNotice = 0;

 protected:
  void OnStartClient() override;

 private:
  float GameTime() const;
  void ServerSink(engine::GameObject* attacker);
  void ServerDie(engine::GameObject* killer);
  // The killer-only rewards owed at the sinking: the claimant's within its window.
  engine::GameObject* KillRewardReceiver(engine::GameObject* actualKiller) const;
  // One attacker's share; a kill share also pays elite points and counts for quests.
  void PayShare(engine::GameObject& player, float share, bool killShare, const char* caller);
  void ClearDeathState();
  engine::Routine RemoveAfterDelay();
  void OnNameChanged(const std::string&, const std::string&) { RefreshVisual(); }
  void OnHpChanged(const int32_t& before, const int32_t& now);
  void OnPendingDamageChanged(const int32_t&, const int32_t&) { RefreshVisual(); }
  void OnMaxHpChanged(const int32_t&, const int32_t&) { RefreshVisual(); }
  // The smoke cloud over the ship (clients only).
  void OnSmokeChanged(const double& before, const double& now);
};

}  // namespace tdw
