// The castle run on the real module list, "Player" template and shipped tables, stepped with
// the world's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "game/castles/CastleDatabase.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::RunReportRows;

// Runs a castle load test on a fresh server world with one logged-in bot and checks the report it
// writes. Each test picks its run by a command-line switch, then Run logs the bot in, steps the
// world until the run has reported and returns the report's rows by key. The tests read nothing
// but those rows: patterns compare a result with the expectation printed in the same row, and
// numbers taken from the text check the size of each effect.
struct CastleRunWorld {
  explicit CastleRunWorld(const char* runSwitch)
      : w(test::PlayerWorld::Sea::Quiet, {},
          {"-loadtest", "-loadtestlog", reports.path().string(), runSwitch}) {}
  RunReportRows Run(const char* file) {
    auto& bot = w.Connect("brixhuno:1");
    w.WaitForLogin(bot, 990000001);
    return test::StepUntilReported(w, reports.path() / file, 60);
  }
  // Must stay declared before w: members are built in this order, and w's arguments already use
  // the path. It is also destroyed after w, so the folder outlives the world.
  test::TempDir reports;
  test::PlayerWorld w;
};

// On the shipped table: the run installs its own skills and every row meets its expectation.
TEST(CastleRun, EveryRowShowsWhatTheCastleRulesAndTheTableAnswer) {
  CastleRunWorld s("-castletest");
  const RunReportRows rows = s.Run("castle_server.csv");
  // Checked first, because a run that stopped early would fail the row checks below without
  // showing its reason.
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  EXPECT_EQ(rows["0_component"], "PlayerCastleOnline present loaded=True skills=8");
  // Result keys and spending that must equal what the row expects (the regex's back-references).
  const std::vector<std::pair<std::string, std::string>> same{
      {"1_activate_unowned", R"(^CASTLE_SKILL_NOT_OWNED \(expect CASTLE_SKILL_NOT_OWNED\) pearls -0$)"},
      {"2_buy_skill_L1", R"(^CASTLE_OK_SKILL pearls -15000 \(expect 15000\) level=1$)"},
      {"3_activate_locked_slot", R"(^CASTLE_SLOT_LOCKED \(expect CASTLE_SLOT_LOCKED\) pearls -0 \(expect 0\)$)"},
      {"4_buy_slot_L1", R"(^CASTLE_OK_SLOT pearls -(\d+) \(expect \1\)$)"},
      {"5_activate", R"(^CASTLE_OK_ACTIVATE pearls -(\d+) \(expect \1\) maxHp \d+->\d+ \(expect \+5000\)$)"},
      {"6_upgrade_past_slot", R"(^CASTLE_SLOT_TOO_LOW \(expect CASTLE_SLOT_TOO_LOW\) pearls -0 \(expect 0\)$)"},
      {"7_upgrade_after_slot_L2", R"(^CASTLE_OK_SKILL pearls -30000 \(expect 30000\) maxHp=(\d+) \(expect \1\)$)"},
      {"8_wrong_castle", R"(^CASTLE_WRONG_CASTLE \(expect CASTLE_WRONG_CASTLE)"},
      {"9_speed", R"(^CASTLE_OK_ACTIVATE castleSpeedBonus=4 .*\(expect x1\.02\) )"},
      {"10_damage_taken", R"(^hit 10000 -> lost (\d+) \(expect \1; )"},
      {"12_reload", R"(maxHp after hull moved out=(\d+) \(expect \1\)$)"},
      {"14b_weapon_slots_later", R"(^max cannons 1\.5s later (\d+) \(expect \1 )"},
      {"15_reload_from_disk", R"(^same maxHp (\d+)->\1 \(expect same\)$)"},
      // The hull (level 2) is refused in slot 2 (level 1): the removal takes the adamantine hull.
      {"16_remove", R"(^CASTLE_OK_REMOVE maxHp (\d+)->\1 \(expect -0\)$)"},
      {"17_no_pearls", R"(^CASTLE_NO_PEARL slot7 level=0 \(expect CASTLE_NO_PEARL; 0\)$)"},
  };
  // A search, so a pattern without a closing $ accepts any text after its match. With \1, "pearls
  // -500 (expect 500)" passes and "pearls -500 (expect 400)" fails.
  for (const auto& [key, pattern] : same) EXPECT_TRUE(std::regex_search(rows[key], std::regex(pattern))) << key << ": " << rows[key];

  // The effects, from the numbers the rows show.
  auto hp5 = rows.Numbers("5_activate", R"(maxHp (\d+)->(\d+))");
  ASSERT_EQ(hp5.size(), 2u);
  // The pattern for this row accepts any two hit-point values, so the gain itself is worked out
  // here.
  EXPECT_EQ(hp5[1] - hp5[0], 5000);
  EXPECT_EQ(rows.Numbers("9_speed", R"(panelPoints=([\d.]+)$)"), std::vector<double>{4});
  auto speed = rows.Numbers("9_speed", R"(speed ([\d.]+)->([\d.]+))");
  ASSERT_EQ(speed.size(), 2u) << rows["9_speed"];
  EXPECT_NEAR(speed[1] / speed[0], 1.02, 0.001) << "the centreboard makes the ship 2 % faster";
  EXPECT_EQ(rows.Numbers("10_damage_taken", R"(lost (\d+))"), std::vector<double>{9800});
  // The greedy .* makes the second number the last "(x...)" in the row.
  auto dmg = rows.Numbers("11_cannon_damage", R"(\(x([\d.]+)\).*\(x([\d.]+)\))");
  ASSERT_EQ(dmg.size(), 2u) << rows["11_cannon_damage"];
  // The tolerance is below the one percent gain, so a factor of 1.00 fails.
  EXPECT_NEAR(dmg[0], 1.01, 0.006) << "gunpowder adds one percent";
  EXPECT_GT(dmg[1], 1.0) << "the astrolabe raises the hit chance";
  auto reload = rows.Numbers("12_reload", R"(^cannon ([\d.]+)s -> ([\d.]+)s)");
  ASSERT_EQ(reload.size(), 2u);
  EXPECT_NEAR(reload[0] - reload[1], 1.0, 1e-4);
  auto heal = rows.Numbers("13_repair", R"(heal per tick (\d+) -> (\d+))");
  ASSERT_EQ(heal.size(), 2u);
  // Both heals are whole numbers: 1010 * 1.05 is 1060.5, so an exact comparison could not hold.
  EXPECT_NEAR(heal[1], heal[0] * 1.05, 1);
  auto slots = rows.Numbers("14_weapon_slots", R"(max cannons (\d+) -> (\d+))");
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1] - slots[0], 2);
}

TEST(CastleRun, InterfaceModeClearsTheCastlesAndGivesPearls) {
  CastleRunWorld s("-castleuiserver");
  const RunReportRows rows = s.Run("castleui_server.csv");
  // The whole list is compared in order, so an additional row, such as an error, fails too.
  EXPECT_EQ(rows.keys, (std::vector<std::string>{"0_component", "given", "done"}));
  const auto pearls = rows.Numbers("given", R"(^pearls=(\d+)$)");
  ASSERT_EQ(pearls.size(), 1u);
  EXPECT_GE(pearls[0], 5000000);
}

}  // namespace
}  // namespace tdw
