#pragma once
// The player's trophy room: the activated shelf slots with their levels, the trophies placed
// in them, each trophy's level and the progress counts of the trophies still locked. It is
// also the single sink of progress keys: combat, loot, levels, boarding and the wallet report
// their events here; each report goes on to the daily missions and counts into the
// requirements of the locked trophies that list its key. A trophy whose requirements are all
// met unlocks at level 1, is saved, audited and announced to its owner.
//
// The server owns every value. The six "Trophy_" keys are stored under the wallet's account
// id, saved at once after each change; the four maps reach every client that sees the ship.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "game/common/SavedComponent.h"
#include "game/trophy_room/TrophyDefinitions.h"
#include "game/trophy_room/TrophyProgressKeys.h"
#include "game/trophy_room/TrophyStat.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncDictionary.h"

namespace tdw {

class TrophyDatabase;

class PlayerTrophyOnline : public net::NetworkBehaviour, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerTrophyOnline);

 public:
  // ---- the sink's tables ----
  struct AdmiralLevel {
    std::string_view name;
    int level;
  };
  // The admirals of the top map by level; a player more than AdmiralLevelSlack above one
  // no longer counts it for the admiral trophies.
  static constexpr AdmiralLevel AdmiralTopMap[] = {{"Admiral Sinclair's", 5}, {"Admiral Calico's", 8},
                                                   {"Admiral Kiribati", 11}, {"Admiral Lucia", 13},
                                                   {"Admiral Quintor", 15}};
  static constexpr int AdmiralLevelSlack = 2;
  // Each PvP kind counts at most this many times a UTC day for one pair of accounts.
  static constexpr int PvpCountsPerPairPerDay = 3;

  // The requirement layout that progress of these trophies was saved under before the
  // layouts were saved beside it.
  struct LegacyLayout {
    std::string_view trophyId;
    std::array<std::string_view, 3> keys;
  };
  static constexpr LegacyLayout LegacyRequirementLayout[] = {
      {"t_admiral_epaulette", {"hit_event_admiral", "hit:Didaro", "hit:Sunflare"}},
      {"t_boarding_hook", {"boarding_win", "boarding_gold", "pvp_kill"}},
      {"t_buccaneer_ledger", {"hit:Tortuga Gang", "hit:Morgan's Buccaneer", "hit:Calico's Men"}},
      {"t_crimson_cutlass", {"pvp_kill", "pvp_kill_equal", "battle_rank"}},
      {"t_deep_net", {"hit:Shadowfin", "hit:Miremaw", "hit:Sandfang"}},
      {"t_dutchman_lantern", {"hit:Flying Dutchman", "hit:Tiamat", "quest_complete"}},
      {"t_frozen_heart", {"hit:Iceclaw", "hit:Frostwhale", "hit:Glowkraken"}},
      {"t_ironjaw_tooth", {"hit:Ironjaw", "hit:Sea Serpent", "hit:Dreadspine"}},
      {"t_molten_scale", {"hit:Embermaw", "hit:Magmashell", "hit:Hellspine"}},
      {"t_renegade_colours", {"hit:Red Korsar", "hit:Los Renegados", "hit:Sinclairs Men"}},
      {"t_tower_crown", {"hit_tower", "tower_destroy", "level"}},
      {"t_war_drum", {"pvp_kill", "boarding_defend", "battle_rank"}},
  };

  // ---- synchronised, in this order ----
  net::SyncDictionary<std::string, int32_t> slotLevels{this, &PlayerTrophyOnline::OnSlotLevelsChanged};
  net::SyncDictionary<std::string, std::string> slotAssignments{this, &PlayerTrophyOnline::OnSlotAssignmentsChanged};
  net::SyncDictionary<std::string, int32_t> trophyLevels{this, &PlayerTrophyOnline::OnTrophyLevelsChanged};
  net::SyncDictionary<std::string, std::string> trophyProgress{this, &PlayerTrophyOnline::OnTrophyProgressChanged};
  // Server only: the maps hold the loaded account's data.
  bool trophyDataLoaded = false;
  int loadedAccountId = 0;

  static std::string SlotKey(std::string_view shelfId, int slotIndex);

  // ---- the progress sink ----
  static void ServerAdd(const engine::Component* player, std::string_view key, int64_t amount);
  static void ServerAtLeast(const engine::Component* player, std::string_view key, int32_t value);
  void ServerAddProgress(std::string_view key, int32_t amount);
  void ServerReportAtLeast(std::string_view key, int32_t value);
  void ServerApplyProgress(std::string_view key, int32_t value, bool atLeast);
  int ServerAdminCompleteAllTrophies();
  static int32_t ClampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
  }

  // ---- recorders: combat events turned into keys with their own rules ----
  static void ServerRecordHit(const engine::GameObject* attacker, std::string_view targetName);
  template <class Range>
  static void ServerRecordKill(const engine::GameObject* killer, const Range& contributors, std::string_view genericKey,
                               std::string_view namedKey) {
    std::vector<const engine::GameObject*> counted;
    auto count = [&](const engine::GameObject* who) {
      if (!who || who->Destroyed() || std::find(counted.begin(), counted.end(), who) != counted.end()) return;
      counted.push_back(who);
      ServerAdd(who->GetComponent<PlayerTrophyOnline>(), genericKey, 1);
      if (!namedKey.empty()) ServerAdd(who->GetComponent<PlayerTrophyOnline>(), namedKey, 1);
    };
    for (const engine::GameObject* c : contributors) count(c);
    count(killer);
  }
  static void ServerRecordNpcDamage(const engine::GameObject* attacker, std::string_view npcName, bool isEventNpc,
                                    int realDamage);
  template <class Range>
  static void ServerRecordAdmiralSunk(const engine::GameObject* lastHitter, const Range& contributors,
                                      std::string_view npcName, bool isEventNpc) {
    if (!IsAdmiral(npcName, isEventNpc)) return;
    if (lastHitter) ServerAdd(lastHitter->GetComponent<PlayerTrophyOnline>(), TrophyProgressKeys::AdmiralLastHit, 1);
    std::vector<const engine::GameObject*> counted;
    auto count = [&](const engine::GameObject* who) {
      if (!who || who->Destroyed() || std::find(counted.begin(), counted.end(), who) != counted.end()) return;
      counted.push_back(who);
      auto* t = who->GetComponent<PlayerTrophyOnline>();
      if (t && AdmiralNearLevel(t, npcName, isEventNpc)) ServerAdd(t, TrophyProgressKeys::AdmiralSink, 1);
    };
    for (const engine::GameObject* c : contributors) count(c);
    count(lastHitter);
  }
  static void ServerRecordPvpKill(const engine::Component* killer, const engine::Component* victim);
  static void ServerRecordBoardingWin(const engine::Component* attacker, const engine::Component* target,
                                      int64_t stolenGold);
  static void ServerRecordBoardingDefended(const engine::Component* defender, const engine::Component* attacker);

  static bool IsAdmiral(std::string_view npcName, bool isEventNpc);
  static bool AdmiralNearLevel(const engine::Component* player, std::string_view npcName, bool isEventNpc);
  static int LevelOf(const engine::Component* player);
  static int AccountOf(const engine::Component* player);
  static bool SameGuild(const engine::Component* a, const engine::Component* b);
  // The PvP count limit: two accounts of different guilds, the level rule when asked, and
  // at most PvpCountsPerPairPerDay counts of the kind per direction and UTC day.
  static bool ServerPvpCountAllowed(std::string_view kind, const engine::Component* actor,
                                    const engine::Component* other, bool levelCheck);

  // ---- storage ----
  void ServerLoadWithAccountId(int accountId);
  void EnsureLoaded();
  bool TrophyDataLoaded() const { return trophyDataLoaded; }
  bool ServerRemapProgressToCurrentLayout(std::string_view savedLayouts);
  bool ServerUnlockCompletedTrophies();
  void ServerSave();
  void ServerSaveProgressOnly(int accountId);
  void ServerReportCurrentValues();
  void ServerRefreshBonuses();
  int GetAccountId() const;

  // ---- queries (server and client) ----
  int GetSlotLevel(std::string_view shelfId, int slotIndex) const;
  bool IsSlotActivated(std::string_view shelfId, int slotIndex) const { return GetSlotLevel(shelfId, slotIndex) > 0; }
  std::optional<std::string> GetTrophyInSlot(std::string_view shelfId, int slotIndex) const;
  int GetSlotLevelHoldingTrophy(std::string_view trophyId) const;
  bool IsTrophySlotted(std::string_view trophyId) const;
  int GetTrophyLevel(std::string_view trophyId) const;
  bool IsTrophyUnlocked(std::string_view trophyId) const { return GetTrophyLevel(trophyId) > 0; }
  std::vector<int32_t> GetRequirementProgress(const TrophyDefinition* def) const;
  static std::vector<std::string> RequirementKeys(const TrophyDefinition* def);
  // The summed bonus of the slotted trophies for the stat key (exact letters). The sums are
  // kept per stat and recomputed only after the slots, assignments or levels changed.
  float SumSlottedBonus(std::string_view statKey) const;

  // ---- trophy room commands (owner only) ----
  TDW_COMMAND(CmdActivateSlot)(std::string shelfId, int32_t slotIndex);
  TDW_COMMAND(CmdUpgradeSlot)(std::string shelfId, int32_t slotIndex, int32_t expectedLevel);
  TDW_COMMAND(CmdAssignTrophyToSlot)(std::string shelfId, int32_t slotIndex, std::string trophyId);
  TDW_COMMAND(CmdRemoveTrophyFromSlot)(std::string shelfId, int32_t slotIndex);
  TDW_COMMAND(CmdUpgradeTrophy)(std::string trophyId, int32_t targetLevel);
  void ServerRaiseSlot(std::string_view shelfId, int slotIndex, int expectedLevel);
  void ServerAssignTrophyToSlot(std::string_view shelfId, int slotIndex, std::string_view trophyId);
  void ServerRemoveTrophyFromSlot(std::string_view shelfId, int slotIndex);
  void ServerUpgradeTrophy(std::string_view trophyId, int targetLevel);
  bool ServerTryPay(const TrophySlotCost& cost);
  void ServerMessage(std::string_view key, std::string_view fallback, int32_t argument);

  // ---- saving on the session's occasions ----
  // Every change is written at once, so no occasion has anything left to write: the room
  // takes no place in the disconnect, takeover, offline-release or restart saves.
  static constexpr SaveSlots SaveOrders{};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {
    if (trophyDataLoaded && isServer()) ServerSave();
  }

  // ---- client ----
  TDW_TARGET_RPC(TargetOnTrophyUnlocked)(net::NetworkConnection* target, std::string trophyId);
  TDW_TARGET_RPC(TargetShowMessage)(net::NetworkConnection* target, std::string key, std::string fallback,
                                    int32_t argument);

 private:
  void OnSlotLevelsChanged(net::SyncDictionaryOp, const std::string&, const int32_t&, const int32_t&);
  void OnSlotAssignmentsChanged(net::SyncDictionaryOp, const std::string&, const std::string&, const std::string&);
  void OnTrophyLevelsChanged(net::SyncDictionaryOp, const std::string&, const int32_t&, const int32_t&);
  void OnTrophyProgressChanged(net::SyncDictionaryOp, const std::string&, const std::string&, const std::string&);
  void RoomChangedOnClient(bool bonusesChanged);
  bool ServerOp(std::string_view op) const;
  void Unlocked(const std::vector<std::string>& ids, bool notify);

  mutable bool sumsDirty_ = true;
  mutable std::array<float, TrophyStat::All.size()> sums_{};
};

}  // namespace tdw
