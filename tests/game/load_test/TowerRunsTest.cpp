// The two tower runs on the real module list and "Player" template, two test bots over the
// in-memory transport, stepped with the world's clock: the rows the repair rules give, and the
// borrowed island back as it was once the run is over.
#include <gtest/gtest.h>

#include "game/guild/IslandManager.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/TowerRuns.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::RunReportRows;

// Put in as the owner before the run, it must be gone from the run's setup row and be back at the
// end.
constexpr int kOldOwner = 4242;

struct TowerRunWorld {
  // The island gets its old owner here, before Run() connects the bots, so the run has something
  // to borrow and give back.
  explicit TowerRunWorld(const char* runSwitch)
      : w(test::PlayerWorld::Sea::Quiet, {}, {"-loadtest", "-loadtestlog", reports.path().string(), runSwitch}) {
    engine::World::Scope s(w.world());
    IslandManager& m = *IslandManager::Instance();
    // The result is dereferenced at once, so this fixture needs a sea with an island; the test
    // without islands builds its own world.
    island = *TowerRunIsland::Choose(m);
    // The island belongs to another guild before the run.
    m.islandOwners[island] = kOldOwner;
    m.islandOwnerTags[island] = "OLD";
    // Saved as well as set, so the owners file also starts out with the old owner.
    m.ServerSaveOwners();
    // The slot entry has to exist before it is copied; otherwise operator[] would add an empty one
    // and the later comparison would start from nothing.
    m.EnsureIslandSlotData(island);
    slotsBefore = m.islandSlotData[island];
  }
  RunReportRows Run(const char* file, double seconds) {
    w.WaitForLogin(w.Connect("brixhuno:1"), 990000001);
    w.WaitForLogin(w.Connect("brixhuno:2"), 990000002);
    return test::StepUntilReported(w, reports.path() / file, seconds);
  }
  // The island is as before the run, in the tables and in the owners file.
  void ExpectIslandGivenBack() {
    engine::World::Scope s(w.world());
    IslandManager& m = *IslandManager::Instance();
    EXPECT_EQ(m.GetOwnerGuildId(island), kOldOwner);
    EXPECT_EQ(m.GetOwnerTag(island), "OLD");
    EXPECT_EQ(m.islandSlotData[island], slotsBefore);
    // The tables are emptied before loading, so the owner found next can only have come from the
    // file and not from memory.
    m.islandOwners.clear();
    m.islandOwnerTags.clear();
    m.ServerLoadOwners();
    EXPECT_EQ(m.GetOwnerGuildId(island), kOldOwner) << "the owners file holds the owner back";
  }
  // Must stay declared above w: members are built in this order and w's arguments read
  // reports.path(). On the way out the world goes first, then its directory.
  test::TempDir reports;
  test::PlayerWorld w;
  int island = 0;
  std::vector<IslandSlotData> slotsBefore;
};

TEST(TowerRuns, RepairPressesAreRefusedUnderAttackAndWithASmallBank) {
  TowerRunWorld s("-towerrepairtest");
  const RunReportRows rows = s.Run("towerrepair_server.csv", 120);
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  // npos is the wanted result: the old owner's id must not appear in the setup row.
  EXPECT_EQ(rows["setup_island"].find("owner=" + std::to_string(kOldOwner)), std::string::npos)
      << "the run's guild owns the island during the run: " << rows["setup_island"];
  // The closing $ makes the spend exactly 0, with nothing after it.
  EXPECT_TRUE(std::regex_search(rows["2_repair_no_attack"], std::regex(R"(\(\+0\) .*bank_spent=0$)")))
      << rows["2_repair_no_attack"];
  const auto hits = rows.Numbers("3_under_attack_6s", R"(^hits=(\d+) )");
  ASSERT_EQ(hits.size(), 1u);
  // Without real hits the refusals checked next would not be refusals under attack.
  EXPECT_GT(hits[0], 0) << rows["3_under_attack_6s"];
  for (int i = 1; i <= 5; ++i) {
    const std::string key = "4_repair_during_attack_" + std::to_string(i);
    // Captures the change in hit points, the gold spent, the hit points now and those the run
    // expected. The optional minus lets a negative number reach the comparisons below, where it
    // fails with its value, instead of merely not matching.
    const auto n = rows.Numbers(key, R"(\(\+(-?\d+)\) bank_spent=(-?\d+) .* hp_now=(-?\d+) .*expected_now=(-?\d+)$)");
    ASSERT_EQ(n.size(), 4u) << key << ": " << rows[key];
    EXPECT_EQ(n[0], 0) << key;
    EXPECT_EQ(n[1], 0) << key;
    EXPECT_EQ(n[2], n[3]) << key;
  }
  s.ExpectIslandGivenBack();
}

TEST(TowerRuns, RegenerationFollowsTheRepairRulesAndGivesTheIslandBack) {
  // The shipped tower table: the run damages the tower to a share of the maximum it reads.
  TowerRunWorld s("-towerregentest");
  const RunReportRows rows = s.Run("towerregen_server.csv", 400);
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  const auto setup = rows.Numbers("setup", R"(max_hp=(\d+) per_tick=(\d+) .* cost=(\d+)$)");
  ASSERT_EQ(setup.size(), 3u) << rows["setup"];
  const int max = static_cast<int>(setup[0]), tick = static_cast<int>(setup[1]);
  const int64_t cost = static_cast<int64_t>(setup[2]);
  // Worked out from the maximum in the setup row, so the patterns below follow the tower table
  // when its numbers change.
  const int damaged = TowerRegenDamagedHp(max);
  // Row 4 wants one tick added and the repair still going, which needs room below the maximum.
  ASSERT_LT(damaged + tick, max) << "one tick fits below the maximum";
  auto n = [](int64_t v) { return std::to_string(v); };
  // The bank shows which presses were paid for: 3 x cost at first, 2 x after the first press,
  // still 2 x after pressing again and under attack, 1 x after the press that follows the attack.
  // With a cost of 500 that is 1500, 1000, 1000, 1000, 500. The blank or $ after a number keeps
  // 500 from matching 5000.
  const std::vector<std::pair<std::string, std::string>> expect{
      {"1_damaged", "^tower_hp=" + n(damaged) + " saved_hp=" + n(damaged) +
                        " repairing=False under_attack=False next_in=0s bank=" + n(3 * cost) + "$"},
      {"2_press_repair", "^tower_hp=" + n(damaged) + " saved_hp=" + n(damaged) + " repairing=True .*bank=" +
                             n(2 * cost) + R"( \(expected .* bank )" + n(2 * cost) + R"(\)$)"},
      {"3_press_again", "^tower_hp=" + n(damaged) + " .*repairing=True .*bank=" + n(2 * cost) + " "},
      {"4_after_1_minute", "^tower_hp=" + n(damaged + tick) + " saved_hp=" + n(damaged + tick) +
                               " repairing=True .*bank=" + n(2 * cost) + R"( \(expected hp )" + n(damaged + tick) + ";"},
      {"5_tower_hit", R"(^hit=True tower_hp=\d+ saved_hp=\d+ repairing=False under_attack=True )"},
      {"6_press_while_under_attack", "repairing=False .*bank=" + n(2 * cost) + " bank_spent=0 "},
      {"7_attack_over_no_regen_meanwhile", R"(^hp_change=0 .*repairing=False under_attack=False )"},
      {"8_press_after_attack", "repairing=True .*bank=" + n(cost) + " "},
      {"9_saved_and_resumes_after_restart", R"(^saved_line=\d+\|\d+\|.+ resumed=True$)"},
      {"10_completes_at_full", "^tower_hp=" + n(max) + " saved_hp=" + n(max) + " repairing=False "},
  };
  for (const auto& [key, pattern] : expect)
    EXPECT_TRUE(std::regex_search(rows[key], std::regex(pattern))) << key << ": " << rows[key];
  s.ExpectIslandGivenBack();
}

TEST(TowerRuns, ASeaWithoutIslandsEndsTheRunWithAnError) {
  test::TempDir reports;
  // A scene whose islands were left out.
  test::PlayerWorld w(
      test::PlayerWorld::Sea::Quiet,
      [](engine::World& world) {
        for (auto* island : world.FindObjectsOfType<IslandRuntime>(true)) world.DestroyImmediate(&island->gameObject());
      },
      {"-loadtest", "-loadtestlog", reports.path().string(), "-towerrepairtest"});
  // Both bots still join, so the absent island is what stops the run.
  w.WaitForLogin(w.Connect("brixhuno:1"), 990000001);
  w.WaitForLogin(w.Connect("brixhuno:2"), 990000002);
  const RunReportRows rows = test::StepUntilReported(w, reports.path() / "towerrepair_server.csv", 60);
  // back() on an empty list is undefined, so this has to end the test first.
  ASSERT_FALSE(rows.keys.empty());
  EXPECT_EQ(rows.keys.back(), "error");
  EXPECT_EQ(rows["error"], "no island");
  // The guild row shows the run got past its guild before it looked for an island.
  EXPECT_NE(rows["setup_guild"].find("guildId="), std::string::npos);
}

TEST(TowerRuns, TheGuildTagCountsInLettersFromA) {
  // Two letters count in base 26 after the prefix: 27 = 1 x 26 + 1 gives "BB", and 26 x 26 = 676
  // is one past "ZZ" and starts again at "AA".
  for (const auto& [n, tag] : std::vector<std::pair<int, std::string>>{{1, "RBA"}, {0, "RAA"}, {27, "RBB"}, {26 * 26, "RAA"}})
    EXPECT_EQ(TowerRunTag('R', n), tag) << n;
}

}  // namespace
}  // namespace tdw
