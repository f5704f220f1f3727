// The anti-farming counters on a running server: the farm guard's window, the daily kill
// limit with its audit signal and file, the ranking cap of player damage, the guild test,
// the game day from the restart manager, and the counter files across restarts and damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CombatRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/PvpCounters.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using test::CombatRig;
using test::CombatShip;

// Drives the PvP counters through the static checks of PlayerCombatOnline and the damage method of
// two ships, then compares the paid amounts with the audit log and with the text of the counter
// files. The fixture puts both ships on one running server, and the tests move its clock by hand
// to cross windows, throttles and game days. Signals and the static checks work on the current
// world, so the callers hold a World::Scope. Counts live in memory and reach the data folder
// later, which is why file checks go through FileText and restart checks through StopAndRestart.
std::vector<ServerAuditLog::Entry> Signals(std::string_view kind) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  return ServerAuditLog::Latest(100, &f);
}

class PvpCounterServer : public ::testing::Test {
 protected:
  PvpCounterServer() {
    a = rig.MakeShip(101);
    b = rig.MakeShip(102);
    rig.Place(a, {0, 0});
    rig.Place(b, {4, 0});
    rig.w.Step();
  }
  fs::path Data() const { return rig.w.dir().path() / "data"; }
  // Flushes the queued writes before reading, so text that is absent was never handed over for
  // writing, rather than still being on its way to the disk. A missing file reads as empty text.
  std::string FileText(const char* name) {
    AtomicFileUtility::FlushPendingWrites(15000);
    std::ifstream in(Data() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Asks the server for its day instead of fixing a number, so the expected file lines hold
  // whatever the test clock shows. It opens its own scope, so it can be called outside one.
  int Today() {
    engine::World::Scope s(rig.w.world());
    return PlayerCombatOnline::ServerGameDay();
  }
  // Stops the server the way the process does, then starts a fresh one on the same folder.
  void StopAndRestart() {
    {
      // StopServer runs in its own block so that this scope on the old world has ended before
      // Restart replaces the server.
      engine::World::Scope s(rig.w.world());
      rig.w.world().FindObjectOfType<TidewatchNetworkManager>()->StopServer();
    }
    rig.w.Restart();
  }

  CombatRig rig;
  CombatShip a, b;
};

// Both directions share one window: the 17 calls alternate between 102 against 101 and 101 against
// 102, and 15 are paid in total, not 15 for each direction.
TEST_F(PvpCounterServer, TheFarmGuardPaysFifteenChecksAWindowInEitherDirection) {
  engine::World::Scope s(rig.w.world());
  int paid = 0;
  for (int i = 0; i < 17; ++i) paid += PlayerCombatOnline::ServerCheckAndTrackFarmGuard(i % 2 ? 101 : 102, i % 2 ? 102 : 101);
  EXPECT_EQ(paid, 15);
  const auto signals = Signals("pvp.farmguard.blocked");
  ASSERT_EQ(signals.size(), 1u) << "one signal a window";
  EXPECT_EQ(signals[0].severity, AuditSeverity::Alert);
  // The 16th call, i = 15, is the first one refused. Its odd index makes 101 the attacker and 102
  // the victim, hence the victim id here; the 17th is refused without a second signal.
  EXPECT_EQ(signals[0].dataJson.value_or(""), R"({"victimAccountId":102,"isKill":false})");
  EXPECT_TRUE(PlayerCombatOnline::ServerCheckAndTrackFarmGuard(101, 103)) << "another pair has its own window";
  EXPECT_TRUE(PlayerCombatOnline::ServerCheckAndTrackFarmGuard(101, 101)) << "one account is never counted";
  rig.w.Step(1, 600);
  EXPECT_FALSE(PlayerCombatOnline::ServerCheckAndTrackFarmGuard(101, 102)) << "still the same window";
  // 600 + 301 = 901 s since the first check. The refused check at 600 s must not have reopened the
  // window, or this one would be refused too.
  rig.w.Step(1, 301);
  EXPECT_TRUE(PlayerCombatOnline::ServerCheckAndTrackFarmGuard(101, 102)) << "901 s after it opened";
  EXPECT_EQ(Signals("pvp.farmguard.blocked").size(), 1u);
}

// The limit is three paid kills for a directed pair. Refused kills still raise the count, but only
// the step from three to four writes the signal.
TEST_F(PvpCounterServer, TheFourthKillOfAPairADayPaysNothingAndTheCountSurvivesARestart) {
  {
    engine::World::Scope s(rig.w.world());
    std::vector<bool> paid;
    for (int i = 0; i < 5; ++i) paid.push_back(PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(5, 7));
    EXPECT_EQ(paid, (std::vector<bool>{true, true, true, false, false}));
    const auto signals = Signals("pvp.farmguard.blocked");
    ASSERT_EQ(signals.size(), 1u) << "the fifth writes none";
    EXPECT_EQ(signals[0].accountId, 5);
    EXPECT_EQ(signals[0].dataJson.value_or(""), R"({"victimAccountId":7,"isKill":true,"daily":true})");
    EXPECT_TRUE(PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(7, 5)) << "the other direction counts apart";
  }
  const int today = Today();
  const std::string text = FileText("pvp_bp_pairs.dat");
  // The key is 5 * 4294967296 + 7 = 21474836487, followed by the day and the count. The count is
  // 5, not 3, because the two refused kills were tracked as well.
  EXPECT_NE(text.find("21474836487 " + std::to_string(today) + " 5\n"), std::string::npos) << text;
  StopAndRestart();
  engine::World::Scope s(rig.w.world());
  EXPECT_FALSE(PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(5, 7)) << "read back after the restart";
  // The count read back is 5, so this call is the sixth and lies past the fourth, the one that
  // signals. A count lost or cut to 3 would show up here as a new signal.
  EXPECT_TRUE(Signals("pvp.farmguard.blocked").empty()) << "the limit was reached before";
  // The next game day starts again.
  rig.w.world().utc().Advance(std::chrono::hours(24));
  EXPECT_TRUE(PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(5, 7));
}

// The clock stays fixed while the restart time moves, so only the manager's fields can change the
// day. At 08:59 a restart at 09:00 is still ahead and the old day holds; with 08:30 it has passed
// and the next day has begun.
TEST_F(PvpCounterServer, TheGameDayFollowsTheRestartManager) {
  engine::World::Scope s(rig.w.world());
  // 2026-12-18 08:59 UTC.
  rig.w.world().utc().SetFixed(*util::ParseExactUtc("2026-12-18 08:59", "yyyy-MM-dd HH:mm"));
  auto* restart = ServerRestartManager::Instance();
  ASSERT_NE(restart, nullptr) << "every server start makes the restart manager";
  EXPECT_EQ(PlayerCombatOnline::ServerGameDay(), 739966) << "its scene default is 09:00";
  restart->restartHourUtc = 8;
  restart->restartMinuteUtc = 30;
  EXPECT_EQ(PlayerCombatOnline::ServerGameDay(), 739967);
}

// The cap is 1000000 for each direction and day. A hit that crosses it is cut to what is left:
// after 999000, a hit of 5000 counts 1000 and the next counts 0.
TEST_F(PvpCounterServer, PlayerDamageCountsUpToTheDailyCapAndNotForARecentGuild) {
  engine::World::Scope s(rig.w.world());
  EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 999000), 999000);
  EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 5000), 1000) << "the 1000 left";
  EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 10), 0);
  EXPECT_EQ(b.combat->ServerCountablePlayerDamage(a.stats, 10), 10) << "the other direction";
  EXPECT_EQ(a.combat->ServerCountablePlayerDamage(a.stats, 10), 0) << "one's own ship";

  // The attacker left guild 9, the victim's guild, 10 hours ago.
  PlayerSaveUtility::SaveInt(101, "PvpLeftGuildId", 9);
  PlayerSaveUtility::SaveLong(101, "PvpLeftGuildAt", rig.w.world().utc().UnixSeconds() - 36000);
  b.go->GetComponent<PlayerGuildOnline>()->guildId = 9;
  // Checked with b attacking, because a's count against b is already at the cap and would give 0
  // for any reason. From b only 10 has counted so far, so this 0 can only come from the guild a
  // left.
  EXPECT_EQ(b.combat->ServerCountablePlayerDamage(a.stats, 10), 0);
  EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 0), 0);
  auto* points = a.go->GetComponent<PlayerRankingStatsOnline>();
  a.combat->ServerOnPlayerKilledByMe(b.stats, false);
  // 20 is the full pay of a kill without sharers: the recent guild stops ranking damage only, not
  // the kill's points.
  EXPECT_EQ(points->battlePoint, 20) << "a former guild does not refuse a kill";
  // A day and a second later the guild no longer counts.
  rig.w.world().utc().Advance(std::chrono::seconds(86400 - 36000));
  // 36000 + 50400 = 86400 s since a left. The saved guild id is still there; its age alone ends
  // the refusal.
  EXPECT_EQ(b.combat->ServerCountablePlayerDamage(a.stats, 10), 10);
}

// The first count is written at once, while the second waits in memory for the throttle. The stop
// has to write it, or the file would keep 400 instead of 1000.
TEST_F(PvpCounterServer, DamageCountedJustBeforeAStopSurvivesTheRestart) {
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 400), 400);  // written at once
  }
  rig.w.StepSeconds(2);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 600), 600);  // inside the throttle
  }
  rig.w.StepSeconds(7);  // 3 s before the throttle ends
  StopAndRestart();
  const int today = Today();
  EXPECT_NE(FileText("pvp_damage_pairs.dat").find(std::to_string(PvpKillRules::FarmGuardDirectionalKey(101, 102)) +
                                                 " " + std::to_string(today) + " 1000\n"),
            std::string::npos);
  // The fixture's a and b belong to the stopped server, so the same accounts get new ships. The
  // counts follow the account ids, not the ship objects.
  CombatShip a2 = rig.MakeShip(101), b2 = rig.MakeShip(102);
  engine::World::Scope s(rig.w.world());
  EXPECT_EQ(a2.combat->ServerCountablePlayerDamage(b2.stats, 2000000), 1000000 - 1000);
}

// No damage follows the second hit, so the write at the end has to come from the server's own
// stepping: 1 + 9.5 = 10.5 s after the first write.
TEST_F(PvpCounterServer, DamageInsideTheThrottleIsWrittenWhenItEnds) {
  {
    engine::World::Scope s(rig.w.world());
    a.combat->ServerCountablePlayerDamage(b.stats, 400);
  }
  rig.w.StepSeconds(1);
  {
    engine::World::Scope s(rig.w.world());
    a.combat->ServerCountablePlayerDamage(b.stats, 100);
  }
  const std::string line = " " + std::to_string(Today()) + " 500\n";
  EXPECT_EQ(FileText("pvp_damage_pairs.dat").find(line), std::string::npos) << "not before the throttle ends";
  rig.w.StepSeconds(9.5);
  EXPECT_NE(FileText("pvp_damage_pairs.dat").find(line), std::string::npos) << "one trailing write";
}

// The files are planted while the server is already running and are still honoured, so the
// counters load at their first use. They must therefore be in place before the first counter call
// below.
TEST_F(PvpCounterServer, AnUnreadableCounterFileFallsBackToItsBackupOrIsKeptAside) {
  const int today = Today();
  const fs::path kills = Data() / "pvp_bp_pairs.dat";
  // The kill file cannot be read (a folder stands in its place); its backup can.
  fs::create_directories(kills);
  std::ofstream(Data() / "pvp_bp_pairs.dat.bak") << PvpKillRules::FarmGuardDirectionalKey(5, 7) << " " << today
                                                 << " 3\n";
  // The damage file cannot be read and has no backup.
  fs::create_directories(Data() / "pvp_damage_pairs.dat");
  {
    engine::World::Scope s(rig.w.world());
    // Three kills from the backup make this the fourth of the day, which is refused and stored as
    // 4.
    EXPECT_FALSE(PlayerCombatOnline::ServerCheckAndTrackDailyKillBp(5, 7)) << "the backup's three kills count";
    EXPECT_EQ(a.combat->ServerCountablePlayerDamage(b.stats, 50), 50);
  }
  AtomicFileUtility::FlushPendingWrites(15000);
  for (const char* name : {"pvp_damage_pairs.dat", "pvp_bp_pairs.dat"}) {
    int kept = 0;
    const std::string prefix = std::string(name) + ".unreadable-";
    for (const auto& e : fs::directory_iterator(Data()))
      if (e.path().filename().string().starts_with(prefix)) {
        ++kept;
        EXPECT_TRUE(fs::is_directory(e.path())) << "the unreadable one, untouched";
        // The stamp is 8 digits, an underscore and 6 digits: 15 characters after the prefix.
        EXPECT_EQ(e.path().filename().string().size(), prefix.size() + 15) << "yyyyMMdd_HHmmss";
      }
    EXPECT_EQ(kept, 1) << name;
  }
  EXPECT_NE(FileText("pvp_bp_pairs.dat").find(" 4\n"), std::string::npos) << "the backup's count went on";
  EXPECT_TRUE(fs::is_regular_file(Data() / "pvp_damage_pairs.dat")) << "the new counts were written";
  EXPECT_NE(FileText("pvp_damage_pairs.dat").find(" 50\n"), std::string::npos);
}

}  // namespace
}  // namespace tdw
