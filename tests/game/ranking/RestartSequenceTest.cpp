// The daily and the staff restart on worlds of the real module list: the plan seen from the
// start time, the warnings and the countdown the clients receive, the shutdown sequence with
// its saves, failing steps and the watchdog, the client's disconnect and the quit save.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapLocationOnline.h"
#include "game/network/ServerBoot.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "support/PlayerWorld.h"
#include "game/ranking/RankingModule.h"
#include "game/ranking/ServerRestartManager.h"
#include "net/NetworkClient.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
using Clock = engine::UtcClock::TimePoint;

// Reads the text as UTC and casts it to the engine clock's own duration. Text that does not parse
// throws, so a typo in a table fails the test instead of planning from some other time.
Clock At(const char* utc) {
  auto t = util::ParseExactUtc(utc, "yyyy-MM-dd HH:mm:ss");
  if (!t) throw std::runtime_error(std::string("bad time ") + utc);
  return Clock(std::chrono::duration_cast<Clock::duration>(t->time_since_epoch()));
}

// Both functions take the time as an argument, so no world is needed. A start at exactly 09:00
// plans for the next day, 86400 s ahead: otherwise a server coming up on the hour would restart
// again at once.
TEST(RestartPlan, TheDaysRestartAndWhatComesBeforeItFromTheStartTime) {
  struct Case {
    const char* start;
    // At() reads whole seconds, so the fraction comes from here: 08:59:59 plus 999 ms leaves 0.001
    // s.
    int64_t millis;  // added to the start
    double secondsToRestart;
    // The minutes expected in the plan, in its order. A warning whose moment has passed is left
    // out: at 08:40 there are 20 minutes left, so 30 is gone while 15 and 5 remain.
    std::vector<int> warned;
    // True when less than the 30 s lead is left, as with 1 s to go.
    bool explodeNow;
  };
  const Case cases[] = {
      {"2027-01-15 08:00:00", 0, 3600, {30, 15, 5}, false},
      {"2027-01-15 09:00:00", 0, 86400, {30, 15, 5}, false},
      {"2027-01-15 08:59:59", 0, 1, {}, true},
      {"2027-01-15 08:40:00", 0, 1200, {15, 5}, false},
      {"2027-01-15 08:59:59", 999, 0.001, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const Clock now = At(c.start) + std::chrono::milliseconds(c.millis);
    const Clock next = ServerRestartManager::NextRestartAfter(now, 9, 0);
    const RestartPlan plan = ServerRestartManager::PlanFrom(now, next, {30, 15, 5}, 30);
    EXPECT_NEAR(plan.secondsToRestart, c.secondsToRestart, 1e-6);
    std::vector<int> warned;
    for (const auto& w : plan.warnings) {
      warned.push_back(w.minutes);
      // Waits count from the start time, not from the warning before: with 1200 s left the 15
      // minute warning waits 1200 - 900 = 300 s.
      EXPECT_FLOAT_EQ(w.waitSeconds, static_cast<float>(c.secondsToRestart - w.minutes * 60));
    }
    EXPECT_EQ(warned, c.warned);
    EXPECT_EQ(plan.explodeNow, c.explodeNow);
    // With explodeNow set there is no wait to compare: 1 s left minus the 30 s lead would be -29.
    if (!c.explodeNow) {
      EXPECT_FLOAT_EQ(plan.explodeWaitSeconds, static_cast<float>(c.secondsToRestart - 30));
    }
  }
  // 08:00 plans the explosion at 08:59:30 and the warnings at 08:30, 08:45, 08:55.
  const RestartPlan eight = ServerRestartManager::PlanFrom(At("2027-01-15 08:00:00"), At("2027-01-15 09:00:00"),
                                                           {30, 15, 5}, 30);
  EXPECT_FLOAT_EQ(eight.explodeWaitSeconds, 3570);
  ASSERT_EQ(eight.warnings.size(), 3u);
  EXPECT_FLOAT_EQ(eight.warnings[0].waitSeconds, 1800);
  EXPECT_FLOAT_EQ(eight.warnings[1].waitSeconds, 2700);
  EXPECT_FLOAT_EQ(eight.warnings[2].waitSeconds, 3300);
}

// The hour may have one digit but the minute needs two, and the whole text must match, so "12:30x"
// is refused. The ranges end at 23 and 59.
TEST(RestartPlan, TheRestartTimeSwitch) {
  struct Case { const char* text; int hour, minute; };  // -1: refused
  const Case cases[] = {{"09:00", 9, 0}, {"7:05", 7, 5}, {"23:59", 23, 59}, {"24:00", -1, 0}, {"12:60", -1, 0},
                        {"1200", -1, 0}, {"12:5", -1, 0}, {"-1:30", -1, 0}, {"", -1, 0}, {"12:30x", -1, 0}};
  for (const Case& c : cases) {
    const auto got = ServerRestartManager::ParseRestartTime(c.text);
    if (c.hour < 0) {
      EXPECT_FALSE(got) << c.text;
    } else {
      // An assertion that stops the test, because the next line dereferences the optional.
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, std::pair(c.hour, c.minute)) << c.text;
    }
  }
}

// One client that keeps what the restart manager tells it, with the client world's time.
struct Watcher {
  struct Seen {
    std::string what;
    // Minutes for "warn", seconds for "show" and "update", and 0 for "hide" and "down", which
    // carry no number.
    int32_t value = 0;
    double at = 0;
    std::string text;
  };
  std::vector<Seen> seen;
  // The callbacks behind these capture the watcher's address, so a Watcher must not be moved or
  // copied once Attach has run.
  std::vector<ViewSubscription> subs;
  PlayerWorld::Client* client = nullptr;
  // Runs when the shutdown notice arrives, before anything else of that frame.
  std::function<void()> onDown;

  // Turns each restart event of the client's world into one Seen entry, in order of arrival. Call
  // it once per watcher: a second call would subscribe again and record each event twice.
  void Attach(PlayerWorld::Client& c) {
    client = &c;
    engine::World& w = *c.world;
    // Reads the world's clock when an event arrives, not when the subscription is made.
    auto now = [&w] { return w.time().time; };
    subs.push_back(ViewEvent<RestartWarningShown>::Subscribe(
        w, [this, now](const RestartWarningShown& e) { seen.push_back({"warn", e.minutes, now(), e.message}); }));
    subs.push_back(ViewEvent<RestartCountdownShown>::Subscribe(
        w, [this, now](const RestartCountdownShown& e) { seen.push_back({"show", e.seconds, now(), ""}); }));
    subs.push_back(ViewEvent<RestartCountdownUpdated>::Subscribe(
        w, [this, now](const RestartCountdownUpdated& e) { seen.push_back({"update", e.seconds, now(), ""}); }));
    subs.push_back(ViewEvent<RestartCountdownHidden>::Subscribe(
        w, [this, now](const RestartCountdownHidden&) { seen.push_back({"hide", 0, now(), ""}); }));
    subs.push_back(ViewEvent<RestartShuttingDownShown>::Subscribe(
        w, [this, now](const RestartShuttingDownShown& e) {
          // Recorded before onDown runs, so the callback already finds the notice in `seen`.
          seen.push_back({"down", 0, now(), e.message});
          if (onDown) onDown();
        }));
  }
  // The pointers lead into `seen` and go stale when it grows or is cleared, so call this again
  // after stepping the worlds rather than keeping an old result.
  std::vector<const Seen*> Of(const std::string& what) const {
    std::vector<const Seen*> out;
    for (const auto& s : seen)
      if (s.what == what) out.push_back(&s);
    return out;
  }
};

// A server with the daily restart and one client that is watched. `w` is declared first and so
// destroyed last: the watcher's subscriptions go while the client's world still exists. Hooks
// capture the addresses of the rig and its watcher, so it has to stay where it was built.
struct Rig {
  PlayerWorld w;
  Watcher watcher;
  std::vector<int> watchdogs;
  PlayerWorld::Client* client = nullptr;

  // The server's clock starts `startAfterEight` seconds after 08:00 UTC.
  explicit Rig(int accountId, int64_t startAfterEight = 0)
      : w(PlayerWorld::Sea::Quiet, [startAfterEight](engine::World& sw) {
          PlayerWorld::WithDailyRestart(sw);
          // Set in the world's setup callback because the plan is made when the server starts. An
          // offset of 25 * 60 means 08:25, which leaves 2100 s until 09:00.
          sw.utc().SetFixedUnixSeconds(PlayerWorld::kStartUnix + startAfterEight);
        }) {
    // The client's game scene holds its copy of the manager, as the ranking install makes it.
    client = &w.AddClient(accountId, [](engine::World& c) { RankingModule::InstallClientScene(c); });
    watcher.Attach(*client);
    // Notes the seconds asked for and starts nothing: the process here is the test program itself,
    // which has to outlive the quit.
    Manager()->startWatchdog = [this](int seconds) { watchdogs.push_back(seconds); };
  }
  // Instance() answers for the world in scope. The client's world holds a manager too, so the
  // scope decides which of the two comes back.
  ServerRestartManager* Manager() {
    engine::World::Scope s(w.world());
    return ServerRestartManager::Instance();
  }
  // Runs f with the server's world in scope and passes its result on. The plain `auto` return type
  // means a result is returned by value.
  template <typename F>
  auto OnServer(F&& f) {
    engine::World::Scope s(w.world());
    return f();
  }
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(w.world());
    // Flushed before the query, so that entries still waiting to be written are found as well.
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    return ServerAuditLog::Latest(50, &f);
  }
  bool ClientConnected() { return net::NetworkClient::For(*client->world).active(); }
};

TEST(RestartSequence, TheDailyRestartWarnsSavesTellsTheClientsAndQuits) {
  Rig r(301);  // the test world's clock starts at 08:00 UTC
  engine::GameObject* ship = r.w.ServerShipOf(*r.client);
  auto* counters = Part<PlayerRankingStatsOnline>(ship);
  r.OnServer([&] { counters->ServerAddNpcDamage(70); });
  // The -1 is the fallback for a missing key, so 0 means the record exists without the new damage.
  // The 70 read at the end must therefore come from a save made after this point.
  EXPECT_EQ(PlayerSaveUtility::LoadLong(301, "RankNpcDamage", -1), 0) << "inside the save window";

  // Stops 10 s short of the restart but past the last warning, which is due at 3300 s.
  r.w.StepSeconds(3590, 2.0);
  const auto warns = r.watcher.Of("warn");
  ASSERT_EQ(warns.size(), 3u);
  const int minutes[] = {30, 15, 5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(warns[i]->value, minutes[i]);
    // For 30 minutes that is 3600 - 1800 = 1800 s. The tolerance is wider than two of the 2 s
    // steps.
    EXPECT_NEAR(warns[i]->at, 3600 - minutes[i] * 60, 4.5) << minutes[i];
    EXPECT_EQ(warns[i]->text, "\u26A0\uFE0F Sunucu " + std::to_string(minutes[i]) + " dakika sonra yeniden başlıyor!");
  }
  EXPECT_FALSE(r.Manager()->ShutdownStarted());

  // The shutdown begins at 09:00: saved players, the notice, 5 s of grace, then the quit.
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Manager()->ShutdownStarted(); }));
  // Server time at the first step that sees the shutdown; the grace period below is measured from
  // it.
  const double startedAt = r.w.world().time().time;
  // The client shows the card and leaves 3 s after the notice, before the server quits.
  ASSERT_TRUE(r.w.StepUntil([&] { return !r.ClientConnected(); }));
  ASSERT_EQ(r.watcher.Of("down").size(), 1u);
  // Both times come from the client's clock, so an offset between the two worlds does not matter.
  EXPECT_NEAR(r.client->world->time().time - r.watcher.Of("down")[0]->at, 3.0, 0.1);
  // The client goes after 3 s and the server after 5 s, so about 2 s of grace are left at this
  // point.
  EXPECT_FALSE(r.w.world().QuitRequested());
  ASSERT_TRUE(r.w.StepUntil([&] { return r.w.world().QuitRequested(); }));
  EXPECT_NEAR(r.w.world().time().time - startedAt, 5.0, 0.1) << "the grace period";
  EXPECT_EQ(PlayerSaveUtility::LoadLong(301, "RankNpcDamage", -1), 70) << "every player was saved";
  EXPECT_EQ(r.watcher.Of("down")[0]->text, "\U0001F504 Sunucu yeniden başlatılıyor...\nLütfen bekleyin.");
  // Exactly one watchdog was asked for, and its 20 s are well beyond the 5 s of grace, so a normal
  // quit comes first.
  EXPECT_EQ(r.watchdogs, std::vector<int>{20});
  EXPECT_TRUE(r.Audit("system.restart_step_failed").empty()) << "every step succeeded";

}

// The daily sequence step by step from a start at 08:25, with a second player whose client has
// no restart manager of its own and so keeps its connection through the shutdown: only the
// sequence's own save can have saved it when the notice goes out.
TEST(RestartSequence, FromTwentyFivePastEightEveryStepComesInItsOrderAndAtItsTime) {
  // At 08:25 the 30 minute warning is still 300 s ahead, so all three are expected.
  Rig r(311, 25 * 60);
  PlayerWorld::Client& stays = r.w.AddClient(312, {}, "Kalan");
  engine::GameObject* ship = r.w.ServerShipOf(*r.client);
  engine::GameObject* other = r.w.ServerShipOf(stays);
  auto* ranking = r.OnServer([] { return RankingManagerOnline::Instance(); });
  ASSERT_NE(ranking, nullptr);
  NpcIdentityOnline* npc = r.OnServer([&] {
    // The two players get different amounts, so one record cannot pass for the other.
    Part<PlayerRankingStatsOnline>(ship)->ServerAddNpcDamage(70);
    Part<PlayerRankingStatsOnline>(other)->ServerAddNpcDamage(90);
    // A damaged computer ship, which the restart sinks 30 s before 09:00.
    engine::GameObject* g = r.w.world().Instantiate(NpcShipPrefab::kName);
    Part<net::NetworkIdentity>(g)->SetPrefabId(NpcShipPrefab::kName);
    Part<MapLocationOnline>(g)->mapNumber = Part<MapLocationOnline>(ship)->mapNumber.Value();
    g->transform().SetPosition(ship->transform().position() + engine::Vec3{40, 0, 0});
    r.w.server().Spawn(g);
    auto* n = Part<NpcIdentityOnline>(g);
    n->ServerSetData("Hedef", 1000, 0, 0, 0);
    // The hit has to damage the ship without sinking it. deathHandled is checked to be false
    // shortly before 08:59:30, so the sinking seen afterwards is the restart's work.
    n->ServerTakeDamage(10, ship);
    return n;
  });
  const double start = r.w.world().time().time;
  const int32_t firstTier = RankingManagerOnline::GetRankIdByPosition(1);
  // What the records held at the moment the client got the notice. Reading them after the quit
  // would also count later saves, such as one made when a client disconnects. The -1 stays if the
  // callback never ran.
  struct AtNotice {
    int64_t saved311 = -1, saved312 = -1;
    std::string rankId, dailyFile;
  } atNotice;
  r.watcher.onDown = [&] {
    // The callback fires from an event in the client's world, while the records and the ranking
    // belong to the server's.
    engine::World::Scope s(r.w.world());
    atNotice.saved311 = PlayerSaveUtility::LoadLong(311, "RankNpcDamage", -1);
    atNotice.saved312 = PlayerSaveUtility::LoadLong(312, "RankNpcDamage", -1);
    atNotice.rankId = ranking->ReadPlayerKey(311, RankingManagerOnline::RankIdKey, "");
    // The daily file may still be queued for writing. The queued text is the newest, so it is
    // tried first, and the disk is read only when nothing is pending.
    if (!AtomicFileUtility::TryGetPending(ranking->RankFile(), atNotice.dailyFile))
      atNotice.dailyFile = test::ReadText(ranking->RankFile());
  };

  // 08:30, 08:45 and 08:55.
  r.w.StepSeconds(2060, 2.0);
  const auto warns = r.watcher.Of("warn");
  ASSERT_EQ(warns.size(), 3u);
  const int minutes[] = {30, 15, 5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(warns[i]->value, minutes[i]);
    // From 08:25 there are 2100 s to go, which puts the warnings at 300, 1200 and 1800 s.
    EXPECT_NEAR(warns[i]->at - start, 2100 - minutes[i] * 60, 4.5) << minutes[i];
  }
  // 08:59:30, to within half a second.
  ASSERT_FALSE(npc->deathHandled);
  // The second condition ends the wait 10 s after the expected 2070 s, so a ship that never sinks
  // fails the next check instead of holding up the run.
  ASSERT_TRUE(r.w.StepUntil([&] { return npc->deathHandled || r.w.world().time().time - start > 2080; }));
  EXPECT_TRUE(npc->deathHandled);
  // The plan was made at the server's start, before the logins: `start` comes a little later.
  const double sunkAt = r.w.world().time().time;
  EXPECT_NEAR(sunkAt - start, 2070, 4.5) << "08:59:30";
  EXPECT_FALSE(r.Manager()->ShutdownStarted());
  r.OnServer([&] {
    // Enough rank points for the day's first tier.
    ranking->WritePlayerKey(311, RankingManagerOnline::RankPointKey, "5000");
    // Reset here, after the warnings, so the id found at the notice is one written later than
    // this.
    ranking->WritePlayerKey(311, RankingManagerOnline::RankIdKey, "0");
  });
  // Covers 27 of the 30 s left and stops short of 09:00. The finer steps of 0.5 s suit the
  // tolerance used below.
  r.w.StepSeconds(27, 0.5);

  // 09:00: the tiers, the saves, then the notice; the quit ends the process for its restart.
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Manager()->ShutdownStarted(); }));
  EXPECT_NEAR(r.w.world().time().time - sunkAt, 30, 0.5) << "the damaged ships sink 30 s before the restart";
  ASSERT_TRUE(r.w.StepUntil([&] { return r.w.world().QuitRequested(); }));
  ASSERT_EQ(r.watcher.Of("down").size(), 1u);
  EXPECT_EQ(atNotice.rankId, std::to_string(firstTier)) << "the day's tiers were in the records";
  // A line of the daily file has the account id, a tab and then the rank id.
  EXPECT_NE(atNotice.dailyFile.find("311\t" + std::to_string(firstTier)), std::string::npos)
      << "and in the daily file: " << atNotice.dailyFile;
  EXPECT_EQ(atNotice.saved311, 70) << "saved before the notice";
  EXPECT_EQ(atNotice.saved312, 90) << "saved by the sequence: this connection never closed";
  EXPECT_TRUE(net::NetworkClient::For(*stays.world).active());
  EXPECT_TRUE(ServerEndedForRestart(r.w.world())) << "the program then ends with status " << kRestartExitStatus;
  // Pins the number itself, since whatever starts the program again sees the status and not the
  // constant's name.
  EXPECT_EQ(kRestartExitStatus, 75);
}

// At 08:40 there are 1200 s left and the 30 minute warning was due at 08:30, so it is dropped
// rather than sent late. The others come after 1200 - 900 = 300 s and 1200 - 300 = 900 s.
TEST(RestartSequence, FromTwentyToNineOnlyTheWarningsStillAheadAreSent) {
  Rig r(313, 40 * 60);
  const double start = r.w.world().time().time;
  r.w.StepSeconds(1190, 2.0);
  const auto warns = r.watcher.Of("warn");
  ASSERT_EQ(warns.size(), 2u);
  EXPECT_EQ(warns[0]->value, 15);
  EXPECT_NEAR(warns[0]->at - start, 300, 4.5);
  EXPECT_EQ(warns[1]->value, 5);
  EXPECT_NEAR(warns[1]->at - start, 900, 4.5);
  EXPECT_FALSE(ServerEndedForRestart(r.w.world()));
}

TEST(RestartSequence, TheClientsTakeTheServersRestartTime) {
  // The switch is given to the server's world alone, so a client that shows 07:30 has learned it
  // over the connection.
  PlayerWorld w(PlayerWorld::Sea::Quiet, {}, {"-restartutc", "07:30"});
  PlayerWorld::Client& c = w.AddClient(314, [](engine::World& cw) { RankingModule::InstallClientScene(cw); });
  w.Sync();
  // With the client's world in scope, Instance() returns the client's copy and not the server's
  // manager.
  engine::World::Scope s(*c.world);
  auto* mine = ServerRestartManager::Instance();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->RestartHourUtc(), 7);
  EXPECT_EQ(mine->RestartMinuteUtc(), 30);
  const auto* day = c.world->GetSingleton<GameDayRestartTime>();
  ASSERT_NE(day, nullptr);
  // Compared as minutes of the day: 7 * 60 + 30 = 450.
  EXPECT_EQ(day->RestartHourUtc() * 60 + day->RestartMinuteUtc(), 7 * 60 + 30) << "the client's game day turns at 07:30";
}

TEST(RestartSequence, TheStaffCountdownClampsCountsEverySecondAndCanBeCancelled) {
  Rig r(302);
  ServerRestartManager* m = r.Manager();
  struct Case { int asked, shown; };
  // Requests are clamped to between 5 and 3600 s instead of being refused, so 2 becomes 5 and
  // 10000 becomes 3600.
  for (const Case c : {Case{2, 5}, Case{10000, 3600}}) {
    // Cleared for each case, so that the counts of one below belong to this countdown alone.
    r.watcher.seen.clear();
    EXPECT_TRUE(r.OnServer([&] { return m->ServerStartManualRestart(c.asked, "Staff"); }));
    EXPECT_FALSE(r.OnServer([&] { return m->ServerStartManualRestart(60, "Staff"); })) << "one at a time";
    r.w.Sync();
    ASSERT_EQ(r.watcher.Of("show").size(), 1u);
    EXPECT_EQ(r.watcher.Of("show")[0]->value, c.shown) << c.asked;
    EXPECT_TRUE(r.OnServer([&] { return m->ServerCancelManualRestart(); }));
    r.w.Sync();
    EXPECT_EQ(r.watcher.Of("hide").size(), 1u) << "cancel hides the bar";
    EXPECT_FALSE(r.OnServer([&] { return m->ServerCancelManualRestart(); })) << "nothing left to cancel";
  }

  r.watcher.seen.clear();
  ASSERT_TRUE(r.OnServer([&] { return m->ServerStartManualRestart(60, "Staff"); }));
  // Half a second before the end. The next step of 1 s crosses it, which pins the start of the
  // shutdown to the last update.
  r.w.StepSeconds(59.5, 0.25);
  EXPECT_FALSE(m->ShutdownStarted());
  r.w.StepSeconds(1, 0.25);
  EXPECT_TRUE(m->ShutdownStarted()) << "right after the update for 0";
  std::vector<int32_t> updates;
  for (const auto* s : r.watcher.Of("update")) updates.push_back(s->value);
  // The 60 itself is announced by "show", so the updates run from 59 down to 0, which makes 60 of
  // them. A skipped or repeated second would change the count or shift the values.
  ASSERT_EQ(updates.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(updates[i], 59 - i);
  EXPECT_FALSE(r.OnServer([&] { return m->ServerCancelManualRestart(); })) << "the shutdown has begun";
  EXPECT_FALSE(r.OnServer([&] { return m->ServerStartManualRestart(60, "Staff"); })) << "not stuck yet";
  // A shutdown stuck over 60 s may be retried.
  r.w.StepSeconds(61, 1.0);
  EXPECT_TRUE(r.OnServer([&] { return m->ServerStartManualRestart(60, "Staff"); }));
  // The accepted retry clears the started state, and its own countdown of 60 s runs first.
  EXPECT_FALSE(m->ShutdownStarted());
}

TEST(RestartSequence, AFailingStepIsLoggedAndAuditedAndTheNextStillRuns) {
  Rig r(303);
  ServerRestartManager* m = r.Manager();
  bool after = false;
  r.OnServer([&] {
    // RunShutdownStep keeps the exception to itself. If it escaped, the next step would not run
    // and `after` would stay false.
    m->RunShutdownStep("günlük rütbe hesaplama", [] { throw std::runtime_error("rank store gone"); });
    m->RunShutdownStep("oyuncuları kaydetme", [&] { after = true; });
  });
  EXPECT_TRUE(after);
  const auto audit = r.Audit("system.restart_step_failed");
  // One entry for two steps: the step that succeeded leaves none.
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].severity, AuditSeverity::Alert);
  EXPECT_NE(audit[0].message.value_or("").find("Restart adımı hata verdi: günlük rütbe hesaplama — "), std::string::npos);
  EXPECT_NE(audit[0].message.value_or("").find("rank store gone"), std::string::npos);
  bool logged = false;
  for (const auto& e : r.w.world().CapturedLogs())
    logged |= e.message.find("Kapanış adımı başarısız (günlük rütbe hesaplama), restart DEVAM EDİYOR: rank store gone") !=
              std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(RestartSequence, ASaveWriterThatDoesNotFinishCountsAsAFailedStepAndTheQuitFollows) {
  Rig r(304);
  ServerRestartManager* m = r.Manager();
  engine::GameObject* ship = r.w.ServerShipOf(*r.client);
  r.OnServer([&] {
    // A short limit, so the wait for the stalled writer ends quickly.
    m->saveFlushTimeoutMs = 200;
    // Gives the sequence something to save while the writer is held.
    Part<PlayerRankingStatsOnline>(ship)->ServerAddNpcDamage(5);
  });
  {
    // Holds the writer until the end of this block, so it is released before the rig is torn down.
    test::WriterStall stall(AtomicFileUtility::For(r.w.world()));
    ASSERT_TRUE(r.OnServer([&] { return m->ServerStartManualRestart(5, "Staff"); }));
    // The countdown takes 5 s and the grace period another 5, so 11 s leave one to spare for the
    // quit.
    r.w.StepSeconds(11, 0.25);
    EXPECT_TRUE(r.w.world().QuitRequested()) << "the sequence goes on";
    const auto audit = r.Audit("system.restart_step_failed");
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_NE(audit[0].message.value_or("").find("kayıtları diske yazma"), std::string::npos);
  }
}

// ServerQuitSave remembers that it has run, so further calls leave the records as they are.
TEST(RestartSequence, TheQuitSavesEveryPlayerOnce) {
  Rig r(305);
  ServerRestartManager* m = r.Manager();
  auto* counters = Part<PlayerRankingStatsOnline>(r.w.ServerShipOf(*r.client));
  r.OnServer([&] {
    counters->ServerAddNpcDamage(40);
    m->ServerQuitSave();
  });
  EXPECT_TRUE(m->QuitSaveDone());
  EXPECT_EQ(PlayerSaveUtility::LoadLong(305, "RankNpcDamage", -1), 40);
  r.OnServer([&] {
    // A different total, so a second save would show as 90 in the record instead of 40.
    counters->npcDamageTotal = 90;
    m->ServerQuitSave();
  });
  EXPECT_EQ(PlayerSaveUtility::LoadLong(305, "RankNpcDamage", -1), 40) << "a second quit does not save again";
}

TEST(RestartWatchdog, EndsAProcessWhoseQuitHangs) {
  // The watchdog kills its own process, so it runs in a child and the test program looks on. It is
  // started after the fork because a forked child keeps only the thread that called fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ServerRestartManager::StartHardExitWatchdog(1);
    // A quit that never ends.
    for (;;) pause();
  }
  int status = 0;
  // A limit for a watchdog that never fires. The steady clock is used, so a change of the system
  // time cannot stretch or cut it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pid_t done = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so this polls every 20 ms instead
  // of blocking past the limit.
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    // Ends the child and then waits for it, so that neither a running process nor a zombie is
    // left. FAIL returns from the test, so this SIGKILL is never taken for the watchdog's below.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the watchdog did not end the process";
  }
  // WTERMSIG has a meaning only for a child ended by a signal, so this is checked first.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace
}  // namespace tdw
