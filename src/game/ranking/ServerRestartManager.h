#pragma once
// The end of the server process, once a day at a fixed UTC time or earlier on a staff
// countdown. The server plans the day's restart when it starts, warns the players 30, 15 and 5
// minutes before, explodes damaged computer ships and sea monsters 30 s before, then runs the
// shutdown sequence: the daily rank tiers, a save of every player and the islands, a notice to
// the clients, a grace period, a bounded flush of the save writer and the audit log, a watchdog
// and the quit. Clients receive the notices and show them through the view events below.
//
// The restart hour and minute are also where a game day begins. The server sends the time it
// runs (the "-restartutc" switch may move it) to every client, whose daily timers then turn
// with the server's day.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "engine/World.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

// --- what the client's restart panels show (view events of the client's world) ---

// The staff countdown bar appears with this many seconds left.
struct RestartCountdownShown {
  int32_t seconds = 0;
};
// One second of the staff countdown passed.
struct RestartCountdownUpdated {
  int32_t seconds = 0;
};
// The countdown bar goes away (cancelled, or the shutdown notice came).
struct RestartCountdownHidden {};
// A daily warning: the card opens with the server's message and the minutes left.
struct RestartWarningShown {
  std::string message;
  int32_t minutes = 0;
};
// The server is shutting down: the card opens in its shutting-down state with this message.
struct RestartShuttingDownShown {
  std::string message;
};

// When the daily restart falls and what goes before it, seen from one moment.
struct RestartPlan {
  struct Warning {
    int minutes = 0;
    float waitSeconds = 0;
  };
  double secondsToRestart = 0;
  std::vector<Warning> warnings;  // only those still ahead, in the configured order
  float explodeWaitSeconds = 0;
  bool explodeNow = false;
};

class ServerRestartManager;

// What the load-test harness reaches of the manager: the daily shutdown sequence, started on
// demand by the rank-cycle run. Game code never uses it.
struct ServerRestartManagerTestAccess {
  static engine::Routine DoShutdown(ServerRestartManager& manager);
};

class ServerRestartManager : public net::NetworkBehaviour,
                             public engine::WorldSingleton<ServerRestartManager>,
                             public GameDayRestartTime {
  TDW_NETWORK_BEHAVIOUR(ServerRestartManager);

 public:
  static constexpr const char* kObjectName = "ServerRestartManager";

  int restartHourUtc = 9;
  int restartMinuteUtc = 0;
  // Synchronised: the server's restart time as minutes after midnight UTC; a client takes its
  // hour and minute from it.
  net::SyncVar<int32_t> restartMinuteOfDayUtc{this, 9 * 60, &ServerRestartManager::OnRestartTimeSynced};
  std::vector<int> warningMinutes{30, 15, 5};
  float gracePeriodSeconds = 5;
  int manualRestartMinSeconds = 5;
  int manualRestartMaxSeconds = 3600;
  float npcExplodeSecondsBeforeRestart = 30;
  // How long the shutdown waits for the save writer.
  int saveFlushTimeoutMs = 15000;

  static constexpr float StuckShutdownSeconds = 60;
  static constexpr int HardExitWatchdogSeconds = 20;
  static constexpr double ClientDisconnectSeconds = 3;

  // Starts the watchdog of the shutdown's end; the program's is StartHardExitWatchdog. A test
  // world sets one that only records, since the real one ends the process it runs in.
  std::function<void(int seconds)> startWatchdog = &ServerRestartManager::StartHardExitWatchdog;

  // The scene's one manager, made on every start of a server or of the client's game scene
  // (networked, found by its scene id on every side; spawned when the server already runs).
  static ServerRestartManager* EnsureSceneObject(engine::World& world);

  int RestartHourUtc() const override { return restartHourUtc; }
  int RestartMinuteUtc() const override { return restartMinuteUtc; }

  // --- server ---
  // A staff countdown, clamped to 5..3600 s. False while one runs or a shutdown of 60 s or
  // less is under way (a longer one counts as stuck and may be retried).
  bool ServerStartManualRestart(int32_t seconds, const std::string& triggeredByName);
  // The countdown a staff request of `seconds` gets: the manual range applied.
  int32_t ManualRestartSeconds(int32_t seconds) const {
    return std::clamp(seconds, manualRestartMinSeconds, manualRestartMaxSeconds);
  }
  // False when no countdown runs or the shutdown has begun.
  bool ServerCancelManualRestart();
  engine::UtcClock::TimePoint GetNextRestartTime() const;
  static RestartPlan PlanFrom(engine::UtcClock::TimePoint now, engine::UtcClock::TimePoint restartAt,
                              const std::vector<int>& warningMinutes, float explodeSecondsBefore);
  // The next daily restart seen from `now`: today's restart time when `now` is before it,
  // else tomorrow's.
  static engine::UtcClock::TimePoint NextRestartAfter(engine::UtcClock::TimePoint now, int hourUtc, int minuteUtc);
  // Every loaded player's saved components, kind after kind in their restart order, then
  // the islands.
  void SaveAllPlayers();
  void ServerExplodeAllDamagedNpcsForRestart();
  // Runs one step of the shutdown; an error is logged and audited, never passed on.
  void RunShutdownStep(std::string_view stepName, const std::function<void()>& step);
  // The "-restartutc" switch's text, "H:MM" or "HH:MM"; none for anything else.
  static std::optional<std::pair<int, int>> ParseRestartTime(std::string_view text);
  // A background thread that ends this process `seconds` later.
  static void StartHardExitWatchdog(int seconds);
  // The save at the application's quit: once per process, only where the server runs.
  void ServerQuitSave();

  bool ShutdownStarted() const { return shutdownStarted_; }
  bool ManualRestartActive() const { return manualRestartActive_; }
  bool QuitSaveDone() const { return quitSaveDone_; }

  // --- client calls ---
  TDW_CLIENT_RPC(RpcShowRestartCountdown)(int32_t seconds);
  TDW_CLIENT_RPC(RpcUpdateRestartCountdown)(int32_t seconds);
  TDW_CLIENT_RPC(RpcHideRestartCountdown)();
  TDW_CLIENT_RPC(RpcShowRestartWarning)(std::string message, int32_t minutes);
  TDW_CLIENT_RPC(RpcServerShuttingDown)();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnApplicationQuit() override;

 private:
  void OnRestartTimeSynced(int32_t, int32_t minuteOfDay);
  engine::Routine RestartScheduleLoop();
  engine::Routine SendWarningAfter(float waitSeconds, int warnMin);
  engine::Routine ExplodeDamagedNpcsAfter(float waitSeconds);
  engine::Routine ManualRestartCountdown(int32_t seconds, std::string triggeredByName);
  engine::Routine DoShutdown();
  engine::Routine ClientShutdownRoutine();
  void StartShutdown();
  friend struct ServerRestartManagerTestAccess;

  bool shutdownStarted_ = false;
  double shutdownStartedAt_ = 0;
  bool quitSaveDone_ = false;
  bool manualRestartActive_ = false;
  uint64_t manualRestartRoutine_ = 0;
};

inline engine::Routine ServerRestartManagerTestAccess::DoShutdown(ServerRestartManager& manager) {
  return manager.DoShutdown();
}

}  // namespace tdw
