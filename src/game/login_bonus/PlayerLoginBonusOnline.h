#pragma once
// The monthly login calendar of a player. Each game day on which the player is online counts
// once: the count within the month picks the day's bundle of the calendar, the endless count
// of all logins fills stage chests that the player opens from the calendar window. The server
// owns it all: it loads and saves the five "LoginBonus_" keys under the wallet's account id,
// counts the day, pays through the reward granter and tells the owning client.
//
// The game day it counts by: one day of play runs from one daily restart to the next
// (09:00 UTC unless the daily-restart service says otherwise), with the day key
// "yyyy-MM-dd" and the month key "yyyy-MM" in Gregorian digits whatever the machine's locale.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/common/SavedComponent.h"
#include "game/level/QuestDefinition.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerLoginBonusOnline : public net::NetworkBehaviour, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerLoginBonusOnline);

 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static constexpr int DefaultRestartHour = 9;
  static constexpr int DefaultRestartMinute = 0;
  static constexpr double StartCheckSeconds = 0.5;
  static constexpr double AccountWaitSeconds = 90;
  static constexpr double LoadDelaySeconds = 2;
  static constexpr double DayTickSeconds = 30;

  // ---- synchronised, in this order ----
  SyncVar<std::string> monthKey{this, "", &PlayerLoginBonusOnline::OnTextChanged};
  SyncVar<int32_t> monthLogins{this, 0, &PlayerLoginBonusOnline::OnCountChanged};
  SyncVar<int32_t> totalLogins{this, 0, &PlayerLoginBonusOnline::OnCountChanged};
  SyncVar<int32_t> stagesClaimed{this, 0, &PlayerLoginBonusOnline::OnCountChanged};
  SyncVar<std::string> lastDayKey{this, ""};

  // Server only.
  int accountId = 0;
  bool loaded = false;

  // ---- server ----
  void OnStartServer() override;
  void ServerLoad(int account);
  void ServerSave();
  // Counts today when it was not counted yet and pays its bundle; the day number, or 0.
  int ServerProcessLogin();
  void ServerDayTick() { ServerProcessLogin(); }
  // Opens the next stage chest: "ok", "not_loaded", "disabled" or "nothing_to_claim".
  std::string ServerClaimStage();

  // ---- command (owner only) ----
  TDW_COMMAND(CmdClaimStage)();

  // ---- client ----
  // Tells the views that the local player's calendar exists (LoginBonusLocalPlayerStarted).
  void OnStartLocalPlayer() override;
  TDW_TARGET_RPC(TargetDayReward)(net::NetworkConnection* target, int32_t day, bool openPanel);
  TDW_TARGET_RPC(TargetStageClaimed)(net::NetworkConnection* target, int32_t stageIndex);

  // ---- reads ----
  int StageSize() const { return LoginBonusDefinition::StageSize(LoginBonusDefinition::Load()); }
  int ClaimableStages() const;
  bool Loaded() const { return loaded; }
  // The unscaled time of `world` at which the last day-reward notice arrived; -1 before any.
  static double DayRewardArrivedAt(const engine::World& world);
  // The rewards of a bundle as one line of labels joined by ", ".
  static std::string Labels(const LoginBonusDefinition::RewardBundle* bundle);

  // ---- the game day ----
  // The game date (00:00:00 of that day) of a UTC time: the date part of the time minus the
  // restart hour and minute of the current world's daily-restart service (09:00 without one).
  static TimePoint GameDate(TimePoint utc);
  // The same with an explicit restart time.
  static TimePoint GameDate(TimePoint utc, int restartHour, int restartMinute);
  static std::string DayKey(TimePoint gameDate);
  static std::string MonthKey(TimePoint gameDate);
  // The number of days of the game date's month.
  static int DaysInMonth(TimePoint gameDate);

  // The current UTC time of the login bonus: the current world's UTC clock, unless a tool
  // replaced the clock of that world.
  static TimePoint UtcNow();
  static void SetUtcNow(engine::World& world, std::function<TimePoint()> clock);

  // Every change is written at once: the calendar takes no place in the session's saves.
  static constexpr SaveSlots SaveOrders{};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override {}

 private:
  void OnTextChanged(const std::string&, const std::string&);
  void OnCountChanged(const int32_t&, const int32_t&);
  void ChangedOnClient() const;
  bool ServerOp(std::string_view op) const;
  // Pays a bundle; a reward the receiving side refused is kept for the account's next login.
  // The labels of the kept rewards, for the activity entry.
  std::string ServerGrant(const LoginBonusDefinition::RewardBundle* bundle, std::string_view pattern, int number);

  double startedAt_ = 0;
  uint64_t startRoutine_ = 0;
};

// The calendar window of the local player: shown with `day` highlighted (0: none) when `open`
// is set, else redrawn when it is open.
struct LoginBonusDayArrived {
  int day = 0;
  bool open = false;
};
// Asks the calendar window of the local player to redraw when it is open.
struct LoginBonusRefreshAsked {};
// The local player object started: the calendar window and its top-bar button are made once.
struct LoginBonusLocalPlayerStarted {};

}  // namespace tdw
