#pragma once
// The player's skill tree: skill points bought with crystals one at a time at rising prices,
// spent on the skills of the four tabs. The server owns the levels; the client's skill tree
// panel edits a local copy and sends the whole new distribution, which the server judges as a
// whole and answers with a result code ("SKILL_..."). The per-stat sums of the learned levels
// are what combat, harpoons, boarding, repair, items and rewards read (Get, Boost); maximum
// hit points and speed are written onto the ship from here.
//
// "SkillTree_Points" and "SkillTree_Levels" are stored under the account the load received.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/SavedComponent.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/npc/HarpoonBonusSource.h"
#include "game/skill_tree/SkillTreeDatabase.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerSkillTreeOnline : public net::NetworkBehaviour,
                              public SavedComponent,
                              public LoadoutBonusSource,
                              public HarpoonBonusSource,
                              public CombatBonusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerSkillTreeOnline);

 public:
  static constexpr int MaxLevel = SkillTreeDatabase::MaxLevel;
  static constexpr const char* PointsKey = "SkillTree_Points";
  static constexpr const char* LevelsKey = "SkillTree_Levels";

  // Synchronised, in this order.
  SyncVar<int32_t> purchasedPoints{this, 0, &PlayerSkillTreeOnline::OnPointsChanged};
  SyncList<int32_t> skillLevels{this, &PlayerSkillTreeOnline::OnLevelsChanged};
  // Server only.
  int accountId = 0;
  int appliedHpBonus = 0;
  bool loaded = false;
  // The sums of the learned levels per stat, recomputed whenever the levels change (both
  // sides); every bonus read takes them from here.
  StatSums<SkillStat, kSkillStatCount> statTotals;

  // ---- reads, usable anywhere (a client reads its synchronised copy) ----
  static float Get(const engine::GameObject& player, SkillStat stat);
  static float Get(const engine::Component* player, SkillStat stat) {
    return player ? Get(player->gameObject(), stat) : 0.0f;
  }
  // The amount raised by the stat's sum as a percent, in double precision, halves to even.
  static int64_t Boost(const engine::GameObject& player, SkillStat stat, int64_t amount);
  static int Boost(const engine::GameObject& player, SkillStat stat, int amount);
  static bool IsActive();
  // The localised text of a result code; empty for any other text.
  static std::string Message(std::string_view code);

  int MaxPoints() const;
  int64_t NextPointCost() const;
  float GetValue(SkillStat stat) const { return statTotals[stat]; }
  // The sum computed from the levels (what statTotals holds after every change).
  float SumOf(SkillStat stat) const;
  int GetLevel(std::string_view skillId) const;
  SkillTreeDatabase::Levels GetLevels() const;
  int SpentPoints() const;

  // ---- server ----
  void EnsureSizes();
  void ServerLoadWithAccountId(int accountId);
  void ServerSave();
  void ServerApplyEffects();
  std::string ServerBuySkillPoint();
  std::string ServerSaveSkills(const std::vector<int32_t>* levels);
  std::string ServerResetSkills();
  void Reply(const std::string& code);

  TDW_COMMAND(CmdBuySkillPoint)();
  TDW_COMMAND(CmdSaveSkills)(std::vector<int32_t> levels);
  TDW_COMMAND(CmdResetSkills)();
  TDW_TARGET_RPC(TargetResult)(net::NetworkConnection* target, std::string code);

  // Every change is saved and flushed at once, so a logout saves nothing more; the daily
  // restart writes the values once again.
  static constexpr SaveSlots SaveOrders{.restart = 96};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {
    if (loaded) ServerSave();
  }

  // ---- what the earlier subsystems read ----
  void AddHarpoonBonuses(HarpoonBonuses& b) const override;
  void AddCombatBonuses(ShooterBonuses& b) const override;
  float LoadoutBonus(LoadoutStat stat) const override;

 protected:
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;

 private:
  void RecomputeSums();
  void TellPanel();
  void OnPointsChanged(const int32_t& before, const int32_t& now);
  void OnLevelsChanged(net::SyncListOp op, size_t index, const int32_t& before, const int32_t& now);
};

}  // namespace tdw
