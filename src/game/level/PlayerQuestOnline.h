#pragma once
// The player's quests: the active ones with their per-goal progress, the completed normal
// quests, and the bookkeeping of event quests (per event day) and raid quests (per raid run).
// The owner's client asks to accept or abandon a quest; sinkings, glitter, chests, damage to
// computer ships and reached coordinates advance the goals on the server; a quest whose goals
// are all met is completed at once, pays its rewards and, for a level test, tries the level
// step. "Quest_Active", "Quest_Completed", "Quest_EventCompleted" and "Quest_RaidDone" are
// stored under the wallet's account id, at every change.
//
// Progress text: one decimal count per goal, joined by ","; a missing or unreadable entry
// reads as 0 and entries beyond the goal count are ignored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/common/SavedComponent.h"
#include "game/level/QuestDefinition.h"
#include "game/maps/MapLocationHooks.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncDictionary.h"

namespace tdw {

class QuestDatabase;

class PlayerQuestOnline : public net::NetworkBehaviour,
                          public SavedComponent,
                          public LocalMapFollower,
                          public MapJumpFollower {
  TDW_NETWORK_BEHAVIOUR(PlayerQuestOnline);

 public:
  static constexpr int MaxActiveNormalQuests = 2;
  static constexpr int MaxActiveRaidQuests = 4;
  static constexpr int TrackerBaseQuests = 6;
  static constexpr double DamageFlushSeconds = 2.0;
  static constexpr double RaidCheckSeconds = 5.0;
  static constexpr double ServerCoordReachTolerance = 15.0;
  // How near the client's coordinate marker counts the ship as arrived.
  static constexpr float CoordMarkerTriggerRadius = 2;
  static constexpr double MarkerHealthCheckIntervalSeconds = 5.0;

  // ---- synchronised, in this order ----
  net::SyncDictionary<std::string, std::string> activeQuests{this, &PlayerQuestOnline::OnActiveChanged};
  net::SyncDictionary<std::string, bool> completedQuests{this, &PlayerQuestOnline::OnCompletedChanged};
  SyncVar<std::string> eventQuestCompletedId{this, "", &PlayerQuestOnline::OnBookkeepingChanged};
  SyncVar<std::string> raidQuestDone{this, "", &PlayerQuestOnline::OnBookkeepingChanged};

  // ---- server only ----
  int loadedAccountId = 0;
  bool loaded = false;
  // Damage to computer ships not yet counted, per ship name.
  std::map<std::string, int64_t, std::less<>> pendingNpcDamage;
  double nextDamageFlush = 0, nextRaidCheck = 0;

  // ---- scene settings (client) ----
  std::string coordMarkerTemplate;  // the registered template of a marker object
  std::string coordMarkerSprite;    // the picture handed to each marker

  // ---- progress text ----
  static std::vector<int32_t> ParseProgress(std::string_view text, size_t goalCount);
  static std::string FormatProgress(const std::vector<int32_t>& counts);

  // ---- server ----
  void ServerLoadWithAccountId(int accountId);
  void ServerSave();
  void ServerNotifyKill(const std::string& targetName, bool isPlayer);
  void ServerNotifyGlitter(const std::string& glitterId);
  void ServerNotifyChestOpened(const std::string& chestId);
  void ServerNotifyNpcDamage(const std::string& npcName, int damage);
  void ServerFlushNpcDamage();
  void ServerCompleteQuest(const std::string& questId);
  int ServerAdminCompleteAllQuests();
  int ServerPruneInvalidActiveQuests();
  void ServerRepairStuckLevelTest();
  void ServerAbandonAllQuests();
  void ServerDropStaleRaidQuests();
  // The accept and abandon rules of the commands, for the server's own callers.
  bool ServerAccept(const std::string& questId);
  bool ServerAbandon(const std::string& questId);
  bool ServerCoordReached(const std::string& questId, int goalIndex);

  // ---- commands (owner only, after the login load) ----
  TDW_COMMAND(CmdAcceptQuest)(std::string questId);
  TDW_COMMAND(CmdAbandonQuest)(std::string questId);
  TDW_COMMAND(CmdNotifyCoordReached)(std::string questId, int32_t goalIndex);

  // ---- client ----
  TDW_TARGET_RPC(TargetOnQuestAccepted)(net::NetworkConnection* target, std::string questId);
  TDW_TARGET_RPC(TargetOnQuestCompleted)(net::NetworkConnection* target, std::string questId, std::string name,
                                         std::string summary);
  TDW_TARGET_RPC(TargetRefreshPanel)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetCoordGoalReached)(net::NetworkConnection* target, std::string questId, int32_t goalIndex);

  // ---- queries (either side) ----
  bool IsQuestActive(std::string_view questId) const;
  bool IsQuestCompleted(std::string_view questId) const;
  int CompletedQuestCount() const { return static_cast<int>(completedQuests.size()); }
  std::vector<int32_t> GetProgress(std::string_view questId, size_t goalCount) const;
  std::vector<std::string> GetActiveQuestIds(size_t max) const;
  std::optional<std::string> GetFirstActiveQuestId() const;
  bool IsDoneForList(const QuestDefinition* quest) const;
  int MaxActiveTotal() const;
  bool AllNormalQuestsCompleted(int level) const;
  bool HasFreeSlotFor(const QuestDefinition* quest) const;

  // ---- event-day and raid-run bookkeeping ----
  static bool IsTodaysEvent(std::string_view questId);
  bool IsEventQuestDoneToday(std::string_view questId) const;
  void MarkEventQuestDoneToday(std::string_view questId);
  bool IsRaidQuestDone(std::string_view questId) const;
  void MarkRaidQuestDone(const QuestDefinition& quest);
  // The texts a mark stores (pure forms of the two marks, for a given day or run keys).
  static std::string MarkedEventText(std::string_view stored, std::string_view dayKey, std::string_view questId);
  static std::string MarkedRaidText(std::string_view stored, std::string_view runKey, std::string_view invadersKey,
                                    std::string_view winterKey, std::string_view questId);
  static bool EventTextHolds(std::string_view stored, std::string_view dayKey, std::string_view questId);
  static bool RaidTextHolds(std::string_view stored, std::string_view runKey, std::string_view questId);

  // ---- coordinate goals ----
  // The centre of the cell the text names, on that map's sea-map object; with
  // `allowCurrentMap` a map that is missing falls back to the current sea map (the client's
  // drawing), with a warning. Every failure logs a "[Quest]" warning.
  static std::optional<engine::Vec2> TryParseCoordToWorld(std::string_view coord, bool allowCurrentMap = true);
  static bool IsCoordOnMap(std::string_view coord, int mapNumber, int mapLayer);
  void SpawnCoordMarkers(const std::string& questId);
  void RespawnMarkersForCurrentMap();
  void EnsureCoordMarkersForCurrentMap();
  void OnLocalMapChanged() override { RespawnMarkersForCurrentMap(); }
  void OnMapJumpFinished() override { RespawnMarkersForCurrentMap(); }

  // Every change is written at once: the quests take no place in the session's saves.
  static constexpr SaveSlots SaveOrders{};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {}

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  enum class Step { Kill, PlayerKill, Glitter, Chest, Damage };
  void RunStep(Step step, std::string_view name, const std::map<std::string, int64_t, std::less<>>* damage);
  int64_t StepAmount(Step step, const QuestGoal& goal, std::string_view name,
                     const std::map<std::string, int64_t, std::less<>>* damage) const;
  void GrantRewards(const QuestDefinition& quest);
  std::string RewardSummary(const QuestDefinition& quest) const;
  bool ServerOp(std::string_view op) const;
  bool CommandAllowed() const;
  int AccountId() const;
  void RefreshOwnerPanel();
  void OnActiveChanged(net::SyncDictionaryOp, const std::string&, const std::string&, const std::string&);
  void OnCompletedChanged(net::SyncDictionaryOp, const std::string&, const bool&, const bool&);
  void OnBookkeepingChanged(const std::string&, const std::string&);

  uint64_t markerCheckRoutine_ = 0;
};

}  // namespace tdw
