#pragma once
// A sea monster: a creature on one map that players hunt with harpoons (cannons do not hurt
// it). It holds its name and hit points, records who damaged it and by how much, and when it
// dies pays gold, pearls and experience (shared by damage or to the killer alone) and item
// rewards, feeds trophies, rankings and quests, tells its spawner and leaves the world in the
// same step. World events use the same component for their own creatures, without a spawner.
// It picks a facing with a damaged twin and the bar's colour; the world's looks (NpcLooks)
// draw them, the name and the hit flash, and the receiver is shown the item-reward notice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/GameMessages.h"
#include "game/common/HitPoints.h"
#include "game/common/Saturating.h"
#include "game/npc/DamageShareOwners.h"
#include "game/npc/NpcColor.h"
#include "game/npc/NpcIdentityOnline.h"
#include "net/NetworkBehaviour.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class SpriteRenderer;
}  // namespace tdw::render
namespace tdw::ui {
class Text;
}

namespace tdw {

class MonsterIdentityOnline;

// Whoever keeps the monster's roster record; told when the monster dies.
class MonsterDeathListener {
 public:
  virtual ~MonsterDeathListener() = default;
  virtual void ServerNotifyMonsterKilled(MonsterIdentityOnline* monster, engine::Vec3 deathPos) = 0;
};

// The rules of a monster's payouts that hold no engine state.
struct MonsterRewardRules {
  // A reward's part of a share: share x reward in single precision, half to even.
  static int64_t ShareOf(float share, int64_t reward) { return NpcIdentityOnline::ShareOf(share, reward); }
  // The bar's fill: what is left after harpoons in flight, of the maximum (0 for no maximum).
  static float BarFill(int current, int pending, int max) { return NpcIdentityOnline::BarRatio(current, pending, max); }
  // Above one half high, above one quarter medium, else low.
  enum class Band { High, Medium, Low };
  static Band BarBand(float fill) { return fill > 0.5f ? Band::High : fill > 0.25f ? Band::Medium : Band::Low; }
  // The weighted pick of step 6: weights max(chance, 0.0001), the first whose running total
  // reaches sum x v, the last when rounding leaves none; -1 for no weights.
  static int PickByWeight(const std::vector<float>& chances, float v);
};

class MonsterIdentityOnline : public net::NetworkBehaviour, public HitPoints {
  TDW_NETWORK_BEHAVIOUR(MonsterIdentityOnline);

 public:
  struct MonsterItemReward {
    MonsterExtraRewardKind kind = MonsterExtraRewardKind::Item;
    std::string itemId;
    int32_t minAmount = 1;
    int32_t maxAmount = 1;
    // The probability in independent mode, the weight in pick mode.
    float chance = 1;
  };

  // Raised on the server when a monster's hit points reach 0 through ServerTakeDamage:
  // (monster, killer, the attackers in the damage table at that moment). One per world.
  using KilledEvent = ServerEvent<MonsterIdentityOnline&, engine::GameObject*, const std::vector<engine::GameObject*>&>;
  static KilledEvent& ServerKilled(engine::World& world);
  // Every monster started on the server and not yet stopped, per world.
  static const std::vector<MonsterIdentityOnline*>& ServerLive(engine::World& world);

  // Synchronised, in this order.
  SyncVar<std::string> monsterName{this, "Monster", &MonsterIdentityOnline::OnNameChanged};
  SyncVar<int32_t> currentHp{this, 5000, &MonsterIdentityOnline::OnHpChanged};
  SyncVar<int32_t> pendingDamage{this, 0, &MonsterIdentityOnline::OnPendingDamageChanged};
  SyncVar<int32_t> maxHp{this, 5000, &MonsterIdentityOnline::OnMaxHpChanged};

  // Template settings.
  int64_t rewardGold = 10000;
  int64_t rewardPearl = 50;
  int32_t rewardXp = 500;
  bool useDamageShareReward = true;
  float respawnDelay = 60;
  // The four facings and their damaged twins (resource paths; missing ones skipped).
  std::string spriteTopRight, spriteTopLeft, spriteBottomRight, spriteBottomLeft;
  std::string damagedTopRight, damagedTopLeft, damagedBottomRight, damagedBottomLeft;
  float damagedHpRatio = 0.4f;
  NpcColor highHpColor{0, 1, 0, 1};
  NpcColor mediumHpColor{1, 235.0f / 255, 4.0f / 255, 1};
  NpcColor lowHpColor{1, 0, 0, 1};
  std::vector<MonsterItemReward> itemRewards;
  // 0 or less: independent chances; 1 or more: that many weighted picks.
  int32_t itemRewardPickCount = 0;
  bool isEventMonster = false;

  // Scene parts (the looks make and link them; any may be missing).
  engine::Handle<render::SpriteRenderer> spriteRenderer;
  engine::Handle<engine::GameObject> hpBarFill;
  engine::Handle<render::SpriteRenderer> hpBarFillRenderer;
  engine::Handle<ui::Text> nameText;  // clients: shows the name
  engine::Vec3 hpFillFullScale{1, 1, 1};

  // Server state.
  MonsterDeathListener* ownerSpawner = nullptr;
  // The template the monster was made from; without it a spawner does not bring it back.
  std::string sourcePrefab;
  bool deathHandled = false;
  DamageTable damageTable;
  DamageAccounts damageAccounts;

  int EffectiveRemainingHp() const override { return SubSaturating<int>(currentHp, pendingDamage); }
  HitPointKind HpKind() const override { return HitPointKind::SeaMonster; }
  int HpCurrent() const override { return currentHp; }
  int HpMax() const override { return maxHp; }
  int HpPending() const override { return pendingDamage; }
  void ServerAddHpPending(int delta) override {
    if (delta > 0) ServerAddPendingDamage(delta);
    else ServerReleasePendingDamage(-delta);
  }
  int ServerTakeHit(int amount, engine::GameObject* attacker) override {
    const int before = currentHp;
    ServerTakeDamage(amount, attacker);
    return before - currentHp;
  }

  // --- server ---
  void ServerTakeDamage(int amount, engine::GameObject* attacker);
  bool ServerForceExplodeForRestart();
  void ServerSetData(const std::string& name, int hp, int64_t gold, int64_t pearl, int xp);
  void ServerPlayImpactVisuals();
  // Harpoons in flight: raised at launch, lowered at the landing or when the shooter stops.
  void ServerAddPendingDamage(int amount);
  void ServerReleasePendingDamage(int amount);

  TDW_CLIENT_RPC(RpcPlayHit)();
  TDW_TARGET_RPC(TargetShowItemReward)(net::NetworkConnection*, MonsterExtraRewardKind kind, std::string itemId,
                                       int32_t amount);

  // --- client ---
  // The notice text of an item reward: the definition's display name in the table of its
  // kind, or the id itself.
  static std::string ItemRewardNotice(MonsterExtraRewardKind kind, const std::string& itemId, int amount);
  void RefreshVisual();
  std::string clientShownName;
  float clientBarFill = 1;
  NpcColor clientBarColor{0, 1, 0, 1};
  // The facing this copy chose and whether its damaged twin is shown.
  int clientFacing = -1;
  bool clientDamagedLook = false;
  int clientHitsPlayed = 0;
  std::string clientLastItemNotice;

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;

 private:
  void ServerDie();
  void GiveRewards(engine::GameObject* killer);
  void GiveSharedRewards();
  void GiveRestartPartialRewards();
  void PayShare(engine::GameObject& player, float share, const char* caller, bool quest);
  void GiveItemRewardsTo(engine::GameObject* receiver);
  bool GiveOneReward(engine::GameObject& receiver, const MonsterItemReward& reward);
  void ClearDamage();
  void ChooseFacing();
  void ApplyDamagedLook(int hp);
  void OnNameChanged(const std::string&, const std::string&) { RefreshVisual(); }
  void OnHpChanged(const int32_t&, const int32_t& now);
  void OnMaxHpChanged(const int32_t&, const int32_t&);
  void OnPendingDamageChanged(const int32_t&, const int32_t&);
};

}  // namespace tdw
