#pragma once
// The player ship's three castles with three slots each. The player buys slot levels and
// skill levels with pearls and places owned skills into slots of their own castle; each
// slotted skill adds its stat at the lower of its skill and slot level. Combat, the stats
// hub, boarding, repair, harpoons and decks read the sums (Get); maximum hit points, the
// mover's castle speeds, the deck's bonus slots and the client's vision are fed from here.
//
// The server owns the three lists; every observer gets them. "Castle_SlotLevels",
// "Castle_SlotSkills" and "Castle_SkillLevels" are stored under the account the load received.
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "game/castles/CastleDatabase.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/SavedComponent.h"
#include "game/common/StatSums.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/npc/HarpoonBonusSource.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerCastleOnline : public net::NetworkBehaviour,
                           public SavedComponent,
                           public LoadoutBonusSource,
                           public HarpoonBonusSource,
                           public CombatBonusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerCastleOnline);

 public:
  static constexpr int SlotCount = CastleDatabase::CastleCount * CastleDatabase::SlotsPerCastle;
  static constexpr int MaxLevel = CastleDatabase::MaxLevel;
  static constexpr const char* SlotLevelsKey = "Castle_SlotLevels";
  static constexpr const char* SlotSkillsKey = "Castle_SlotSkills";
  static constexpr const char* SkillLevelsKey = "Castle_SkillLevels";

  // Synchronised to every observer, in this order.
  SyncList<int32_t> slotLevels{this, &PlayerCastleOnline::OnListChanged};
  SyncList<int32_t> slotSkills{this, &PlayerCastleOnline::OnListChanged};
  SyncList<int32_t> skillLevels{this, &PlayerCastleOnline::OnListChanged};
  // Server only.
  int accountId = 0;
  bool Loaded() const { return loaded_; }
  int AppliedHpBonus() const { return appliedHpBonus_; }
  // The per-kind sums of the slotted skills, recomputed whenever a list changes (both sides).
  StatSums<CastleStat, kCastleStatCount> statTotals;

  // ---- reads (server and client) ----
  int GetSlotLevel(int slot) const;
  int GetSlotSkill(int slot) const;
  int GetSkillLevel(int skill) const;
  int SlotOfSkill(int skill) const;
  float GetValue(CastleStat stat) const { return statTotals[stat]; }
  // The sum computed from the lists (what statTotals holds after every change).
  float SumOf(CastleStat stat) const;
  static float Get(const engine::GameObject& player, CastleStat stat);
  static float Get(const engine::Component* player, CastleStat stat) {
    return player ? Get(player->gameObject(), stat) : 0.0f;
  }
  // The notice text of a result key; empty for "CASTLE_BAD" and any other text.
  static std::string Message(std::string_view key);

  // ---- server ----
  void ServerLoadWithAccountId(int accountId);
  std::string ServerBuySlotLevel(int slot);
  std::string ServerBuySkillLevel(int skill);
  std::string ServerActivate(int skill, int slot);
  std::string ServerRemove(int slot);
  void ServerApplyEffects();
  void ServerSave();

  TDW_COMMAND(CmdBuySlotLevel)(int32_t slot);
  TDW_COMMAND(CmdBuySkillLevel)(int32_t skill);
  TDW_COMMAND(CmdActivate)(int32_t skill, int32_t slot);
  TDW_COMMAND(CmdRemove)(int32_t slot);
  TDW_TARGET_RPC(TargetResult)(net::NetworkConnection* target, std::string key);

  // ---- client ----
  // Sets the local ship's vision bonus to the VisionPercent sum (local player only).
  void ApplyVision();

  // Every change is saved and flushed at once, so a logout saves nothing more; the daily
  // restart writes the values once again.
  static constexpr SaveSlots SaveOrders{.restart = 95};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {
    if (loaded_) ServerSave();
  }

  // ---- what the earlier subsystems read ----
  void AddHarpoonBonuses(HarpoonBonuses& b) const override;
  void AddCombatBonuses(ShooterBonuses& b) const override;
  float LoadoutBonus(LoadoutStat stat) const override;

 protected:
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void OnStopClient() override;

 private:
  void Pad();
  void RecomputeSums();
  bool Pay(int64_t price);
  void Reply(const std::string& key);
  void OnListChanged(net::SyncListOp op, size_t index, const int32_t& before, const int32_t& now);

  bool loaded_ = false;
  int appliedHpBonus_ = 0;
};

}  // namespace tdw
