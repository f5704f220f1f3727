#pragma once
// The load-test server's own component, on the hidden "[LoadTest]" object of a server started
// with "-loadtest": a line of load statistics every second ("server_HHmmss.csv" in the report
// folder) beside the figures line of ServerLoadStats, fed by the same per-frame sample; the
// starting goods of every test bot, given once; and the scenario runs its switches name.
//
// How a scenario run is written (every run builds on these choices):
// - Dispatch: a run is one row of the table in ServerLoggerRuns.cpp (switch, name, report file,
//   what it takes besides the bot number). A row whose `start` is empty names a run this build
//   does not have: the logger says so in the log and writes no report. A run is a routine of
//   the logger (engine::Routine), started once at the logger's start; several run at once.
// - Bots: a run's first bot is account 990000000 + N, N from "-trophybot" (default 1); further
//   bots N + 1, N + 2. WaitForBots finds them (every 0.5 s) or writes the "error" row.
// - Commands: UserCode(component, "CmdName") gives a command's server body through the
//   networking layer's command table ("Class::Method" ids); calling it runs the body as the
//   owning client's message would, with the same gate, checks and effects. Arguments are
//   passed in the command's declared types. There is no second registry.
// - Named state: private fields a run must read or write are offered by their component
//   through a small test-access interface beside it, added by the run that needs it; game
//   code never uses it.
// - Time: deadlines and waits read the world's unscaled clock (WaitSecondsRealtime,
//   time().unscaledTime), so a test that steps the world with large frames passes a 300 s
//   wait at once. The login-bonus and daily-mission runs read their own test clocks.
// - Reports: ReportWriter through T, one file per run, opened with OpenReport. Values are
//   written in the invariant form: where a run's description says "in the current culture"
//   or "the default number text", the invariant form is written.
// - Game data: a name of game data that a run fixes (an id, an NPC's name, a skin) goes
//   through Fixture(name), which maps it through data/load_test/run_fixtures.json to the
//   shipped entry playing its role (absent: the name itself). Values quoted from game data are
//   read from the loaded tables; rule values stay literal in the run.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/load_test/ReportWriter.h"
#include "game/load_test/ServerLoggerRuns.h"
#include "game/ranking/RankingTypes.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkServer.h"
#include "net/NetworkWriter.h"

namespace tdw {

class NpcIdentityOnline;

// A command's server body found by UserCode, bound to one component.
class UserCommand {
 public:
  UserCommand(net::NetworkBehaviour& target, uint32_t id) : target_(&target), id_(id) {}
  // Runs the body as the object's owner would; false when it did not run (no server, the
  // object gone, arguments of other types than the command's).
  template <class... A>
  bool operator()(const A&... args) const {
    net::NetworkWriter w;
    (net::Write<A>(w, args), ...);
    return Run(w);
  }

 private:
  bool Run(const net::NetworkWriter& args) const;
  engine::Handle<net::NetworkBehaviour> target_;
  uint32_t id_;
};

class ServerLogger : public engine::Component {
 public:
  static constexpr const char* ObjectName = "[LoadTest]";
  static constexpr const char* StatsHeader =
      "t_s,players,fps,frame_ms_avg,frame_ms_max,frames_over16ms,frames_over33ms,frames_over50ms,bot_rtt_ms_avg,"
      "bot_rtt_ms_max,spawned,npcs_live,monsters_live,npc_appeared,npc_sunk,npc_despawned,npc_appeared_after_60s,"
      "bot_gold_total";
  static constexpr double LateAppearSeconds = 60;
  static constexpr double BotWaitSeconds = 300;
  static constexpr double BotPollSeconds = 0.5;
  // Starting goods of a test bot.
  static constexpr int StartCannons = 8;
  static constexpr int StartAmmo = 100000;
  static constexpr int64_t StartGold = 2000000;
  static constexpr int64_t StartPearls = 20000;
  static constexpr int64_t StartCoins = 2000;
  static constexpr int32_t IslandWarAccountBase = 980070000;
  static const std::vector<std::string_view>& IslandWarForeignNames();

  using TimePoint = std::chrono::system_clock::time_point;

  // --- statistics (one window's figures, then the running totals) ---
  std::filesystem::path statsPath;
  double t0 = 0;
  double windowStart = 0;
  int frames = 0;
  double sumMs = 0;
  float maxMs = 0;
  int over16 = 0, over33 = 0, over50 = 0;
  struct TrackedNpc {
    engine::Handle<NpcIdentityOnline> npc;
    int lastHp = 0;
  };
  // By network id: the tracked NPCs, their objects while they exist and their last hit points.
  std::unordered_map<uint32_t, TrackedNpc> tracked;
  std::unordered_set<int> armed;
  int totalAppeared = 0, totalSunk = 0, totalDespawned = 0, lateAppeared = 0;

  // --- scenario runs ---
  float speedBase = -1;
  std::shared_ptr<TimePoint> lbClock;
  int lbWarnings = 0;
  std::shared_ptr<TimePoint> dmClock;
  int dmWarnings = 0;
  // The fake addresses installed by "-fakeip" (account id -> address).
  std::unordered_map<int, std::string> fakeIps;
  // The rows the dispatch found switched on, in its order, with what each run was given.
  struct Dispatched {
    std::string name;
    RunArgs args;
  };
  std::vector<Dispatched> dispatched;

  // One statistics line (the invariant format of the file).
  struct StatsLine {
    double t = 0;
    int players = 0;
    double fps = 0, frameMsAvg = 0, frameMsMax = 0;
    int over16 = 0, over33 = 0, over50 = 0;
    double rttAvg = 0, rttMax = 0;
    int spawned = 0, npcsLive = 0, monstersLive = 0;
    int appeared = 0, sunk = 0, despawned = 0, lateAppeared = 0;
    int64_t botGold = 0;
    std::string Text() const;
  };

  // The per-frame work (a frame of `frameMs` real milliseconds), then, once a second is over,
  // the sweep and its line; the tests and benchmarks drive it through the world's frames.
  void FrameTick(double nowSeconds, double frameMs);
  StatsLine Sweep(double nowSeconds);

  // --- the runner ---
  // The run's first bot number: "-trophybot", else 1.
  static int RunBot();
  // The report of a run, in the report folder, opened for appending.
  static ReportWriter OpenReport(std::string_view fileName);
  // One report row.
  static void T(ReportWriter& w, std::string_view key, const ReportValue& value) { w.Row(key, value); }
  // The shipped entry that plays the role a run names (the name itself when the fixture table
  // has no row for it).
  static std::string Fixture(std::string_view name);

  // --- helpers of the runs ---
  static engine::GameObject* FindPlayer(int accountId);
  template <class Counts>
  static int64_t Sum(const Counts& counts) {
    int64_t total = 0;
    for (const auto& e : counts) total += e.count;
    return total;
  }
  // The server body of a command of `component`'s type, or nothing when the type has none.
  static std::optional<UserCommand> UserCode(net::NetworkBehaviour& component, std::string_view commandName);
  static const engine::PrefabFactory* PrefabNamed(std::string_view name);
  static void ClearCreaturesNear(int mapNumber, int mapLayer, const std::vector<engine::Vec2>& points, float radius);
  // A test bot about to take another player's fire loses its novice protection, as a player who
  // attacks another does: the runs' bots are new accounts, whose protection refuses that fire.
  static void EndNoviceProtection(engine::GameObject* player);
  // How far around a run's test spot the computer ships and monsters are taken off the sea.
  static constexpr float ClearRadius = 20;
  static void Place(engine::GameObject* player, engine::Vec2 position, int mapNumber, int mapLayer, engine::Vec2 facing);
  static std::optional<GuildRankingEntry> FindGuild(std::string_view tag);
  static int64_t PlayerRankXp(int accountId);
  static int64_t DiskLong(int accountId, std::string_view key);
  static engine::Vec2 c0();
  static bool SegmentLand(engine::Vec2 a, engine::Vec2 b, const std::function<bool(engine::Vec2)>& test);
  // Looks the accounts up every 0.5 s until all have a player or `timeout` seconds of real
  // time have passed; then `found` holds them in order, or is empty and the report has the
  // row "error" with "bot never joined" (one account) or "bots never joined".
  engine::Routine WaitForBots(ReportWriter& w, std::vector<int> accounts, std::vector<engine::GameObject*>& found,
                              double timeout = BotWaitSeconds);

  // The test clocks and the fake address rule (the dispatch installs them; public for tests).
  void InstallFakeIps(std::string_view spec);
  void InstallLoginBonusClock();
  void InstallDailyClock();
  // The first date from `start` on, day after day and at most 3000 of them, whose missions
  // for a new test bot's tier cover "hit_npc", "sink_npc" and "kill_monster"; 3000 days on
  // when none does; the start without a definition.
  static TimePoint FindDailyTestDate(TimePoint start);

  // The demonstrations' server halves (their issues fill them in).
  engine::Routine ClashDemoServer();
  engine::Routine IslandWarServer();
  engine::Routine TrophyDemoPrep(int bot);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ArmBot(engine::GameObject& g, int accountId);
  // The bots a sweep found unarmed are armed a few a frame: a thousand logged in at once
  // would otherwise be granted their goods inside one frame.
  static constexpr int ArmsPerFrame = 16;
  void ArmSome();
  void Dispatch();

  ReportWriter stats_;
  bool skipFirstFrame_ = true;
  std::unordered_set<uint32_t> seenNow_;
  std::vector<uint32_t> gone_;
  std::vector<uint64_t> logListeners_;
  std::deque<std::pair<engine::Handle<engine::GameObject>, int>> toArm_;
  std::unordered_set<int> armQueued_;
};

}  // namespace tdw
