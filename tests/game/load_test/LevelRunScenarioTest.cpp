// The level run on the shipped quests, spawners and sea: a test bot from level 1 to the
// highest, every level's gate and test checked, every quest completed and paid.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

test::ReportLineList Rows(const std::filesystem::path& p) { return test::ReportLines(p); }

TEST(LevelRunScenario, ShippedQuestsTakeTheBotToTheTop) {
  test::TempDir reports;
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped, {},
                      {"-loadtest", "-loadtestlog", reports.path().string(), "-levelruntest"});
  auto& bot = w.Connect("brixhuno:1");
  w.WaitForLogin(bot, 990000001);
  const auto report = reports.path() / "levelrun_server.csv";
  auto done = [&] {
    for (const auto& [k, v] : Rows(report))
      if (k == "done" || k == "error") return true;
    return false;
  };
  for (int i = 0; i < 200000 && !done(); ++i) w.Step(1, 0.1);
  const auto rows = Rows(report);
  ASSERT_TRUE(done());
  // A quest with a goal the runner does not play (a second player's sinking, an opened chest,
  // damage dealt) is skipped, and for a level test the level step too; nothing fails: gates,
  // levels, spawners, coordinates, pick-ups and rewards.
  std::set<std::string> unplayed;
  std::map<std::string, std::string> testOfLevel;
  int fails = 0, skips = 0;
  for (const auto& [k, v] : rows) {
    if (k.rfind("WARN goal_type ", 0) == 0) unplayed.insert(k.substr(15));
    if (k.rfind("PASS L", 0) == 0 && k.find("_has_level_test") != std::string::npos)
      testOfLevel[k.substr(5, k.find('_') - 5)] = v;
    if (k.rfind("FAIL ", 0) == 0) {
      ++fails;
      ADD_FAILURE() << k << " " << v;
    }
    if (k.rfind("SKIP ", 0) != 0) continue;
    ++skips;
    const std::string check = k.substr(5);
    const auto under = check.find('_');
    const std::string level = check.substr(0, under), rest = check.substr(under + 1);
    if (rest.rfind("complete_", 0) == 0)
      EXPECT_TRUE(unplayed.count(rest.substr(9))) << k << " " << v;
    else if (rest == "levelup_by_test")
      EXPECT_TRUE(unplayed.count(testOfLevel[level])) << k << " " << v;
    else
      ADD_FAILURE() << k << " " << v;
  }
  EXPECT_GT(skips, 0) << "the shipped quests hold goals the runner does not play";
  // The one target no regular spawner places: the pirate admiral, called by Morvessa's sinkings.
  for (const auto& [k, v] : rows) {
    if (k.rfind("WARN realkill_", 0) == 0) {
      EXPECT_EQ(k, "WARN realkill_Korsan Amirali");
    }
  }
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows.back().first, "done");
  const auto& summary = rows[rows.size() - 2];
  EXPECT_EQ(summary.first, "SUMMARY");
  EXPECT_EQ(summary.second.rfind("fails=" + std::to_string(fails) + " ", 0), 0u) << summary.second;
  EXPECT_NE(summary.second.find(" skips=" + std::to_string(skips) + " "), std::string::npos) << summary.second;
  EXPECT_NE(summary.second.find("finalLevel=" + std::to_string(PlayerLevelOnline::MaxLevel)), std::string::npos);
}

}  // namespace
}  // namespace tdw
