// The daily-mission and login-bonus runs on the real module list and "Player" template, with
// their test clocks: every row's observed value against the expected value the row writes,
// and the claims a player makes from the client sent by the bot's own client world.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The tests here start a server with one calendar run, connect a bot and step the world until the
// run has reported a given row. At chosen rows the bot's client sends a claim, and the run's later
// rows show its effect. After the "done" row the report is read once more and checked row by row,
// partly against the ship's own state. Rows keep the order of the file, so the last element is the
// last row reported.
Rows Read(const std::filesystem::path& p) { return test::ReportLines(p); }

// The first row with the key wins. A missing row yields a marker text rather than an empty string,
// so a failed check names the key that was not reported.
std::string ValueOf(const Rows& rows, std::string_view key) {
  for (const auto& [k, v] : rows)
    if (k == key) return v;
  return "<missing " + std::string(key) + ">";
}

// Every "<what>+<n> (expected <m>)" and "(<m>)" pair of a row agrees.
void GainsAsExpected(const std::string& key, const std::string& row) {
  // For "gold+50 (expected 50)" the groups are "gold", "50" and "50"; the short form "gold+50
  // (50)" matches as well. The closing space or bracket makes the pattern take the whole number.
  // Gain and expectation are compared as text.
  static const std::regex pair(R"(([A-Za-z0-9_]+)\+(-?\d+) \((?:expected )?(-?\d+)[ )])");
  int seen = 0;
  for (auto it = std::sregex_iterator(row.begin(), row.end(), pair); it != std::sregex_iterator(); ++it, ++seen)
    EXPECT_EQ((*it)[2].str(), (*it)[3].str()) << key << ": " << (*it)[1].str() << " in " << row;
  // A row without any such pair would otherwise pass unchecked, for example after a change of its
  // wording.
  EXPECT_GT(seen, 0) << key << ": " << row;
}

// The directory must be declared before the world: members are built in this order and the world's
// arguments already use its path. On destruction the world goes first, while the directory object
// still exists.
struct CalendarRun {
  explicit CalendarRun(const std::string& run)
      : w(test::PlayerWorld::Sea::Quiet, {}, {"-loadtest", "-loadtestlog", reports.path().string(), run}) {}
  bool Has(const std::filesystem::path& report, std::string_view key) {
    // The file is read anew at each call, because the run keeps adding rows while the world steps.
    for (const auto& [k, v] : Read(report))
      if (k == key) return true;
    return false;
  }
  void StepUntilRow(const std::filesystem::path& report, std::string_view key) {
    // The wait is bounded at 20000 frames of 0.1 s, or 2000 s on the world's clock, so a run that
    // stalls fails here and does not hang.
    for (int i = 0; i < 20000 && !Has(report, key); ++i) w.Step(1, 0.1);
    // A failed assertion leaves this helper only. The calling test goes on, and its later checks
    // then show the marker for missing rows.
    ASSERT_TRUE(Has(report, key)) << key;
  }
  void Spawn(const char* prefab, engine::GameObject* near, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(prefab);
    test::Part<net::NetworkIdentity>(g)->SetPrefabId(prefab);
    // Map number and layer are copied from the ship nearby, so that both are in the same place in
    // the game and not merely at close coordinates.
    test::Part<MapLocationOnline>(g)->mapNumber = test::Part<MapLocationOnline>(near)->mapNumber.Value();
    test::Part<MapLocationOnline>(g)->mapLayer = test::Part<MapLocationOnline>(near)->mapLayer.Value();
    const auto at = near->transform().position();
    g->transform().SetPosition({at.x + offset.x, at.y + offset.y, 0});
    // Spawning comes last: prefab id, map, layer and position are all set by the time the object
    // is announced to clients.
    w.server().Spawn(g);
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

// The run and the client take turns. The client claims the first mission once row 7 is in, the run
// claims the others, and after row 9 the client claims the bonus. Sent earlier, these claims would
// be refused as not complete, as row 5 shows.
TEST(CalendarScenarios, DailyMissionsOnTheQualifyingDay) {
  CalendarRun r("-dailytest");
  const auto report = r.reports.path() / "daily_server.csv";
  auto& bot = r.w.Connect("brixhuno:1");
  r.w.WaitForLogin(bot, 990000001);
  engine::GameObject* ship = r.w.ServerShipOf(bot);
  // Two NPC ships and one monster are put 8 units from the bot's ship on different sides. The rows
  // on hits, sinkings and monster kills need such targets.
  r.Spawn(NpcShipPrefab::kName, ship, {8, 0});
  r.Spawn(NpcShipPrefab::kName, ship, {-8, 0});
  r.Spawn(MonsterKinds::kBasePrefab, ship, {0, 8});
  // The claims a player makes in the daily-missions panel, sent by the bot's client.
  auto* mine = test::Part<PlayerDailyMissionsOnline>(bot.localPlayer());
  r.StepUntilRow(report, "7_all_complete");
  {
    engine::World::Scope c(*bot.world);
    // The mission id is read from the server's ship, while the command goes out through the
    // client's component, as a click in the panel would.
    mine->CmdClaim(test::Part<PlayerDailyMissionsOnline>(ship)->Missions().front()->id);
  }
  r.StepUntilRow(report, "9_claim_rest");
  {
    engine::World::Scope c(*bot.world);
    mine->CmdClaimBonus();
  }
  r.StepUntilRow(report, "done");
  const Rows rows = Read(report);
  // This is the live component after the run has ended, so its day and missions are those of the
  // new day that rows 13 to 15 describe.
  const auto* dm = test::Part<PlayerDailyMissionsOnline>(ship);
  const size_t n = DailyMissionDefinition::Load()->data.missionsPerDay;

  EXPECT_NE(ValueOf(rows, "0_def").find("loaded=True enabled=True"), std::string::npos);
  EXPECT_NE(ValueOf(rows, "1_today").find("same pick again=True | next day differs=True"), std::string::npos)
      << ValueOf(rows, "1_today");
  // The hit count goes 0 to 3 and then to 4, which shows that a single report may add more than
  // one.
  EXPECT_NE(ValueOf(rows, "2_real_npc_hook").find("| hit_npc 0->3->4 (expected +3 then +1) | sink_npc 0->1 (expected +1)"),
            std::string::npos)
      << ValueOf(rows, "2_real_npc_hook");
  EXPECT_NE(ValueOf(rows, "3_shared_sink_contributor").find("sink_npc 1->2 (expected +1"), std::string::npos)
      << ValueOf(rows, "3_shared_sink_contributor");
  EXPECT_NE(ValueOf(rows, "4_real_monster_hook").find("kill_monster 0->1 (expected +1)"), std::string::npos)
      << ValueOf(rows, "4_real_monster_hook");
  EXPECT_EQ(ValueOf(rows, "5_claim_incomplete").rfind("not_complete (expected not_complete) | bonus not_complete "
                                                      "(expected not_complete) | not today: not_today |", 0),
            0u)
      << ValueOf(rows, "5_claim_incomplete");
  EXPECT_NE(ValueOf(rows, "6_rest_complete").find("allComplete=False"), std::string::npos);
  // The bonus counts as one more claim beside the missions: with 3 missions a day the row must say
  // 4.
  EXPECT_EQ(ValueOf(rows, "7_all_complete").rfind("claimable=" + std::to_string(n + 1) + " (expected " +
                                                  std::to_string(n + 1) + ") allComplete=True | progress clamped=True",
                                              0),
            0u)
      << ValueOf(rows, "7_all_complete");
  EXPECT_NE(ValueOf(rows, "8_ui_claim_first").find("claimed=True"), std::string::npos);
  EXPECT_NE(ValueOf(rows, "8_ui_claim_first").find("again: already_claimed"), std::string::npos);
  GainsAsExpected("8_ui_claim_first", ValueOf(rows, "8_ui_claim_first"));
  // Once all missions are claimed, the bonus is the one claim left; the client's second command
  // takes it and row 10 shows 0.
  EXPECT_NE(ValueOf(rows, "9_claim_rest").find("claimable=1 (expected 1 = bonus)"), std::string::npos);
  GainsAsExpected("9_claim_rest", ValueOf(rows, "9_claim_rest"));
  EXPECT_NE(ValueOf(rows, "10_ui_bonus").find("bonusClaimed=True"), std::string::npos);
  EXPECT_NE(ValueOf(rows, "10_ui_bonus").find("claimable=0 (expected 0)"), std::string::npos);
  GainsAsExpected("10_ui_bonus", ValueOf(rows, "10_ui_bonus"));
  EXPECT_NE(ValueOf(rows, "11_save_reload").find("bonus=1 | same after reload=True bonusClaimed=True"), std::string::npos)
      << ValueOf(rows, "11_save_reload");
  // The calendar date alone does not start a new day; before the restart hour the old missions
  // stay.
  EXPECT_EQ(ValueOf(rows, "12_before_restart_hour").rfind("newDay=False (expected false)", 0), 0u);
  const std::string newDay = ValueOf(rows, "13_new_day");
  // A new day brings other missions and clears both the claimed list and the bonus mark.
  EXPECT_EQ(newDay.rfind("newDay=True day=" + dm->dayKey.Value() + " ids changed=True claimed='' bonus=False", 0), 0u)
      << newDay;
  EXPECT_NE(ValueOf(rows, "14_new_day_saved").find("day=" + dm->dayKey.Value()), std::string::npos);
  // Partial progress: mission i of n gets count * i / (n + 1), the first then its whole count.
  std::string partial;
  const auto& today = dm->Missions();
  for (size_t i = 0; i < today.size(); ++i) {
    const int c = today[i]->count;
    // For 4 missions with a count of 10 each, the divisor is 5: the first gets 2 + 10, capped at
    // 10, and the others get 4, 6 and 8. Small counts are raised to at least 1, since 1 * 2 / 5 is
    // 0. The casts to int keep both arguments of max the same type.
    const int got = std::min(c, i == 0 ? std::max(1, c / int(n + 1)) + c : std::max(1, c * int(i + 1) / int(n + 1)));
    partial += today[i]->id + "=" + std::to_string(got) + "/" + std::to_string(c) + " ";
  }
  // The comparison is exact, down to the space that follows each mission, the last one included.
  EXPECT_EQ(ValueOf(rows, "15_partial"), partial);
  EXPECT_EQ(ValueOf(rows, "16_grant_failures"), "0 (expected 0 — every reward id exists)");
}

// A month of logins on the login-bonus clock; `panelClaims`: the bot's client claims the
// first chest as the calendar panel would, else the server's own claim takes it.
Rows LoginBonusMonth(bool panelClaims) {
  CalendarRun r("-loginbonustest");
  const auto report = r.reports.path() / "loginbonus_server.csv";
  auto& bot = r.w.Connect("brixhuno:1");
  r.w.WaitForLogin(bot, 990000001);
  // The chest has to be ready before the client asks for it; at the tenth login the first stage is
  // reached.
  r.StepUntilRow(report, "6_day10_chest_ready");
  if (panelClaims) {
    engine::World::Scope c(*bot.world);
    test::Part<PlayerLoginBonusOnline>(bot.localPlayer())->CmdClaimStage();
  }
  r.StepUntilRow(report, "done");
  // The rows are read into the result before the run and its report directory are destroyed.
  return Read(report);
}

// A stage falls due every 10 logins, so a month of 31 holds three: at 10, 20 and 30. The client
// takes the first on day 10 and the other two wait until after day 31.
TEST(CalendarScenarios, LoginBonusMonthWithItsStages) {
  const Rows rows = LoginBonusMonth(true);
  EXPECT_NE(ValueOf(rows, "0_def").find("loaded=True enabled=True days=31 stageEvery=10"), std::string::npos);
  EXPECT_NE(ValueOf(rows, "1_first_login_day1").find("month=2026-10 monthLogins=1 total=1"), std::string::npos);
  EXPECT_EQ(ValueOf(rows, "2_same_day_again").rfind("returned=0 (expected 0)", 0), 0u);
  // A login before the restart hour still belongs to the day before, so it returns 0 and the last
  // day stays 2026-10-02.
  EXPECT_EQ(ValueOf(rows, "4_before_restart_hour").rfind("returned=0 (expected 0)", 0), 0u);
  EXPECT_NE(ValueOf(rows, "4_before_restart_hour").find("last=2026-10-02"), std::string::npos);
  for (const char* key : {"3_day2_gold", "5_after_restart_hour_day3_gold", "11_new_month_nov1_gold"}) {
    const std::string v = ValueOf(rows, key);
    GainsAsExpected(key, v);
    EXPECT_NE(v.find("returned="), std::string::npos) << key;
  }
  EXPECT_NE(ValueOf(rows, "6_day10_chest_ready").find("total=10 claimed=0 claimable=1"), std::string::npos)
      << ValueOf(rows, "6_day10_chest_ready");
  GainsAsExpected("7_ui_claim_stage1", ValueOf(rows, "7_ui_claim_stage1"));
  EXPECT_NE(ValueOf(rows, "7_ui_claim_stage1").find("claimed=1"), std::string::npos);
  EXPECT_EQ(ValueOf(rows, "8_claim_again"), "nothing_to_claim (expected nothing_to_claim)");
  // 31 logins reach 31 / 10 = 3 stages; with one claimed, two remain.
  EXPECT_NE(ValueOf(rows, "9_day31").find("monthLogins=31 total=31 claimed=1 claimable=2 last=2026-10-31"),
            std::string::npos)
      << ValueOf(rows, "9_day31");
  GainsAsExpected("9_day31", ValueOf(rows, "9_day31"));
  const std::string stages = ValueOf(rows, "10_claim_stages_2_and_3");
  // The stages must be paid in ascending order, each with its own "ok".
  EXPECT_EQ(stages.rfind("ok stage2 ", 0), 0u) << stages;
  EXPECT_NE(stages.find("| ok stage3 "), std::string::npos) << stages;
  GainsAsExpected("10_claim_stages_2_and_3", stages);
  EXPECT_NE(stages.find("claimed=3 claimable=0"), std::string::npos) << stages;
  EXPECT_NE(ValueOf(rows, "11_new_month_nov1_gold").find("returned=1 (expected 1)"), std::string::npos);
  // The new month sets its own login count back to 1, while the total goes on from 31 to 32 and
  // the claimed stages stay at 3.
  EXPECT_NE(ValueOf(rows, "11_new_month_nov1_gold").find("month=2026-11 monthLogins=1 total=32"), std::string::npos);
  EXPECT_EQ(ValueOf(rows, "12_saved"), "month=2026-11 monthLogins=1 total=32 claimed=3 last=2026-11-01");
  EXPECT_EQ(ValueOf(rows, "13_grant_failures"), "0 (expected 0 — every reward id exists)");
  // With "done" as the last row, nothing was reported after the regular end of the run.
  EXPECT_EQ(rows.back().first, "done");
}

// When no claim comes from the client, row 7 still shows the chest waiting and the server's claim
// for row 8 is the one that takes it. From day 31 on, the counts match those of the run with the
// panel.
TEST(CalendarScenarios, WithoutThePanelTheServerClaimsTheFirstChest) {
  const Rows rows = LoginBonusMonth(false);
  EXPECT_NE(ValueOf(rows, "7_ui_claim_stage1").find("claimed=0 claimable=1"), std::string::npos)
      << ValueOf(rows, "7_ui_claim_stage1");
  // The words in brackets are fixed text written for the run with the panel; here the claim
  // succeeds, so "ok" is right.
  EXPECT_EQ(ValueOf(rows, "8_claim_again"), "ok (expected nothing_to_claim)");
  EXPECT_NE(ValueOf(rows, "9_day31").find("claimed=1 claimable=2"), std::string::npos);
}

}  // namespace
}  // namespace tdw
