#pragma once
// The player's daily missions: today's missions of the catalogue's pick, how far each has
// come, which were claimed, whether the all-complete bonus was taken and the tier the day
// was picked for. The server owns it all: it loads and saves the five "DailyMission_" keys
// under the wallet's account id, moves to the next game day, counts the progress keys the
// trophy sink forwards and pays claims through the reward granter. The owner's client gets
// the state as synchronised fields and short notices of completions, claims and new days.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "game/common/SavedComponent.h"
#include "game/level/QuestDefinition.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncDictionary.h"

namespace tdw {

class ValueTransaction;

class PlayerDailyMissionsOnline : public net::NetworkBehaviour, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerDailyMissionsOnline);

 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Mission = DailyMissionDefinition::Mission;
  static constexpr double StartCheckSeconds = 0.5;
  static constexpr double AccountWaitSeconds = 90;
  static constexpr double LevelWaitSeconds = 30;
  static constexpr double DayTickSeconds = 30;

  // ---- synchronised, in this order ----
  SyncVar<std::string> dayKey{this, "", &PlayerDailyMissionsOnline::OnTextChanged};
  SyncVar<std::string> missionIds{this, "", &PlayerDailyMissionsOnline::OnTextChanged};
  SyncVar<std::string> claimedIds{this, "", &PlayerDailyMissionsOnline::OnTextChanged};
  SyncVar<bool> bonusClaimed{this, false, &PlayerDailyMissionsOnline::OnFlagChanged};
  SyncVar<int32_t> tier{this, 0, &PlayerDailyMissionsOnline::OnTierChanged};
  net::SyncDictionary<std::string, int32_t> progress{this, &PlayerDailyMissionsOnline::OnProgressChanged};

  // Server only.
  int accountId = 0;
  bool loaded = false;

  // ---- server ----
  void OnStartServer() override;
  void OnStartLocalPlayer() override;
  void ServerLoad(int account);
  void ServerSetDay(std::string_view key);
  void ServerSave();
  void ServerDayTick() { ServerCheckNewDay(); }
  bool ServerCheckNewDay();
  // A progress key and amount from the trophy sink for the player object of `player`; an
  // amount below 1, an empty key or an object without daily missions is ignored.
  static void ServerForward(const engine::Component* player, std::string_view key, int32_t amount);
  void ServerAddProgress(std::string_view key, int32_t amount);
  std::string ServerClaim(std::string_view missionId);
  std::string ServerClaimBonus();
  // Pays each reward; one the receiving side refused is kept for the account's next login.
  // The labels of the kept rewards, for the activity entry.
  std::string ServerGrant(const std::vector<QuestReward>* rewards, std::string_view label);
  bool SessionReady() const;
  int CurrentTier() const;

  // ---- commands (owner only) ----
  TDW_COMMAND(CmdClaim)(std::string missionId);
  TDW_COMMAND(CmdClaimBonus)();

  // ---- client ----
  TDW_TARGET_RPC(TargetMissionCompleted)(net::NetworkConnection* target, std::string missionId);
  TDW_TARGET_RPC(TargetClaimed)(net::NetworkConnection* target, std::string missionId, bool bonus);
  TDW_TARGET_RPC(TargetNewDay)(net::NetworkConnection* target);

  // ---- reads (server and owning client) ----
  // Today's missions in their order: the catalogue's own entries for missionIds, resolved
  // once per list and catalogue (none while the world has no catalogue). Nothing of the
  // catalogue is copied or kept past it: a catalogue replaced or gone is seen at the next read.
  const std::vector<const Mission*>& Missions() const;
  int32_t GetProgress(std::string_view missionId) const;
  bool IsClaimed(std::string_view missionId) const;
  bool IsComplete(const Mission* mission) const;
  bool AllComplete() const;
  const std::vector<QuestReward>* BonusRewards() const;
  bool BonusAvailable() const;
  int ClaimableCount() const;
  bool Loaded() const { return loaded; }

  // The clock of every day computation: the current world's UTC clock, unless a tool
  // replaced the clock of that world.
  static TimePoint UtcNow();
  static void SetUtcNow(engine::World& world, std::function<TimePoint()> clock);
  static std::string TodayKey();

  // Every change is written at once: the missions take no place in the session's saves.
  static constexpr SaveSlots SaveOrders{};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {}

 private:
  void OnTextChanged(const std::string&, const std::string&);
  void OnFlagChanged(const bool&, const bool&);
  void OnTierChanged(const int32_t&, const int32_t&);
  void OnProgressChanged(net::SyncDictionaryOp, const std::string&, const int32_t&, const int32_t&);
  void ChangedOnClient() const;
  bool ServerOp(std::string_view op) const;
  const Mission* Today(std::string_view missionId) const;
  // The owner is told of a claim once the transaction holding it is on disk.
  void TellClaimedOnDurable(ValueTransaction& tx, std::string missionId, bool bonus);

  double startedAt_ = 0;
  uint64_t startRoutine_ = 0;
  // What Missions() resolved, and from which list and pool.
  mutable std::vector<const Mission*> missions_;
  mutable std::string missionsFor_;
  mutable const Mission* missionsPool_ = nullptr;
  mutable size_t missionsPoolSize_ = 0;
  mutable uint64_t missionsCatalogue_ = 0;
};

// Asks the daily-missions view of the local player to redraw.
struct DailyMissionsRefreshAsked {};
// The local player's daily missions started on its client: the view can be made.
struct DailyMissionsLocalStarted {};

}  // namespace tdw
