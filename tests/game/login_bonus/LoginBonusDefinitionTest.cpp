// The login calendar's content: the shipped calendar as designed (31 growing days, pearls on a
// few of them and in the chests, chests worth about a week of days), the day and chest
// lookups, and a broken calendar refused at the start.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/network/GameModules.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using Data = LoginBonusDefinition::Data;
using Bundle = LoginBonusDefinition::RewardBundle;

// Reads the shipped calendar from the source data and tests the definition at three depths.
// Shipped hands the parsed data to the first two tests: one judges its numbers, the other builds a
// definition in a world and edits its data between lookups. The last test goes through the server
// and client installs instead, with a temp directory as the data path for the broken calendars.
// Load takes no world argument, so these tests call it inside a World::Scope.
Data Shipped() {
  TableErrors errors;
  auto data = LoginBonusDefinition::Parse(engine::ReadFileText(engine::SourceDataDir() / LoginBonusDefinition::kFile), errors);
  if (!data) throw std::runtime_error("the shipped login calendar does not load");
  return *data;
}

// Gives 0 for a bundle without the kind, so a result above 0 also means that the bundle holds it.
int64_t Sum(const Bundle& b, QuestRewardType type) {
  int64_t n = 0;
  for (const QuestReward& r : b.rewards)
    if (r.rewardType == type) n += r.amount;
  return n;
}

TEST(LoginBonusDefinition, TheShippedCalendarGrowsThroughTheMonthAndItsChestsAreWorthAWeek) {
  const Data d = Shipped();
  TableErrors errors;
  EXPECT_TRUE(LoginBonusDefinition::Check(d, LoginBonusDefinition::kFile, errors)) << testing::PrintToString(errors);
  EXPECT_TRUE(d.enabled);
  EXPECT_TRUE(d.autoOpenOnNewDay);
  EXPECT_EQ(d.loginsPerStage, 10);
  ASSERT_EQ(d.days.size(), 31u);
  ASSERT_EQ(d.stageRewards.size(), 3u);
  int64_t gold = 0, pearlDays = 0, monthGold = 0;
  for (size_t i = 0; i < d.days.size(); ++i) {
    const int64_t g = Sum(d.days[i], QuestRewardType::Gold);
    // Equal days pass here, so a flat month would too; the comparison of the last and first day
    // after the loop demands real growth, at least 301 gold at the end when day 1 pays 100.
    EXPECT_GE(g, gold) << "day " << i + 1 << " pays no less gold than the day before";
    gold = g;
    monthGold += g;
    if (Sum(d.days[i], QuestRewardType::Pearl) > 0) ++pearlDays;
  }
  EXPECT_GT(Sum(d.days.back(), QuestRewardType::Gold), 3 * Sum(d.days.front(), QuestRewardType::Gold));
  EXPECT_GE(pearlDays, 2);
  EXPECT_LE(pearlDays, 5) << "pearls on a few days only";
  const double dayMean = static_cast<double>(monthGold) / 31;
  int64_t chestGold = 0;
  for (const Bundle& chest : d.stageRewards) {
    // Measures a chest in average days: with a mean of 1000 gold a day, a chest must hold 4000 to
    // 10000.
    const double days = static_cast<double>(Sum(chest, QuestRewardType::Gold)) / dayMean;
    EXPECT_GE(days, 4) << "about a week of days";
    EXPECT_LE(days, 10);
    EXPECT_GT(Sum(chest, QuestRewardType::Pearl), 0);
    EXPECT_GT(Sum(chest, QuestRewardType::Gold), chestGold) << "later chests hold more";
    chestGold = Sum(chest, QuestRewardType::Gold);
  }
}

TEST(LoginBonusDefinition, DaysChestsAndTheStageSize) {
  engine::World world;
  auto* def = LoginBonusDefinition::Build(world, Shipped());
  EXPECT_EQ(def->Day(-1), nullptr);
  // Compares addresses, not contents: the lookup gives a pointer into data, which stops being
  // valid once the list is cleared or reallocated.
  EXPECT_EQ(def->Day(0), &def->data.days[0]);
  EXPECT_EQ(def->Day(30), &def->data.days[30]);
  EXPECT_EQ(def->Day(31), nullptr);
  // Chest indexes wrap around the three bundles in both directions: 7 leaves remainder 1, while -4
  // has the C++ remainder -1 and must be lifted by 3 to reach 2.
  struct Chest {
    int index;
    size_t bundle;
  };
  for (const Chest& c : {Chest{0, 0}, Chest{2, 2}, Chest{3, 0}, Chest{7, 1}, Chest{-1, 2}, Chest{-4, 2}})
    EXPECT_EQ(def->Stage(c.index), &def->data.stageRewards[c.bundle]) << c.index;
  struct Size {
    int loginsPerStage, size;
  };
  // Sizes below 1 count as 1, so logins can be divided by the result.
  for (const Size& z : {Size{10, 10}, Size{7, 7}, Size{1, 1}, Size{0, 1}, Size{-3, 1}}) {
    def->data.loginsPerStage = z.loginsPerStage;
    EXPECT_EQ(LoginBonusDefinition::StageSize(def), z.size) << z.loginsPerStage;
  }
  EXPECT_EQ(LoginBonusDefinition::StageSize(nullptr), 10);
  // Without bundles there is nothing to wrap around, and the lookup must give null.
  def->data.stageRewards.clear();
  EXPECT_EQ(def->Stage(0), nullptr);
}

TEST(LoginBonusDefinition, ABrokenCalendarStopsTheServerAndTheShippedOneLoadsOnBothSides) {
  struct Case {
    const char* what;
    const char* text;
    const char* logged;
  };
  // The logged paths count from zero: days[1] is the second day, after a first one whose reward
  // list is empty.
  const Case cases[] = {
      {"an unpayable day", R"({"days": [{"rewards": []}, {"rewards": [{"rewardType": "Gold", "amount": 0}]}]})",
       "LoginBonus/LoginBonusDefinition.json: days[1].rewards[0]: miktar 0"},
      {"an unknown chest item", R"({"stageRewards": [{"rewards": [{"rewardType": "Item", "amount": 1, "rewardId": "yok"}]}]})",
       "LoginBonus/LoginBonusDefinition.json: stageRewards[0].rewards[0]"},
      {"a misspelt member", R"({"loginPerStage": 5})", "loginPerStage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::WriteText(dir.path() / LoginBonusDefinition::kFile, c.text);
    engine::WorldOptions o;
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir.path() / "data";
    // Only the broken calendar lies in the temp directory; the other tables come from the fallback
    // path, so the install gets as far as judging the calendar.
    o.dataPath = dir.path();
    o.dataFallbackPath = engine::SourceDataDir();
    engine::World broken(o);
    broken.EnableLogCapture(true);
    EXPECT_FALSE(GameModules::InstallServer(broken));
    EXPECT_TRUE(broken.LogContains(c.logged));
    engine::World::Scope scope(broken);
    EXPECT_EQ(LoginBonusDefinition::Load(), nullptr);
  }
  test::TempDir dir;
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = dir.path() / "data";
  o.dataPath = engine::SourceDataDir();
  for (bool server : {true, false}) {
    engine::World world(o);
    if (server) EXPECT_TRUE(GameModules::InstallServer(world));
    else GameModules::InstallClientScene(world);
    engine::World::Scope scope(world);
    ASSERT_NE(LoginBonusDefinition::Load(), nullptr);
    EXPECT_EQ(LoginBonusDefinition::Load()->data.days.size(), 31u);
  }
}

}  // namespace
}  // namespace tdw
