// The average return of the reward tables a player pays for: the expected grants of made
// tables worked out by hand and checked against many seeded draws of the real draw code,
// then the shipped tables, each of which must give back well below its price of the
// currency it costs; and the warning of a cauldron table that does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ItemRig.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/items/BokorRewards.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/items/RewardTableOdds.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

MojoRewardEntry Entry(MojoRewardType type, int32_t weight, int64_t lo, int64_t hi, std::string asset = "") {
  MojoRewardEntry e;
  e.rewardType = type;
  e.weight = weight;
  e.minAmount = lo;
  e.maxAmount = hi;
  e.minCount = static_cast<int32_t>(lo);
  e.maxCount = static_cast<int32_t>(hi);
  if (type == MojoRewardType::Item) e.itemAsset = asset;
  if (type == MojoRewardType::Ammo) e.ammoAsset = asset;
  return e;
}

TEST(RewardTableOdds, ExpectedGrantsOfMadeTables) {
  struct MojoCase {
    const char* what;
    int32_t perUse;
    std::vector<MojoRewardEntry> rewards;
    double gold, pearls, potions;
  };
  const std::vector<MojoCase> mojo = {
      // 4 slots: a quarter gold of 100, three quarters pearls of 10..30 (20 on average).
      {"weights 1 and 3", 4, {Entry(MojoRewardType::Gold, 1, 100, 100), Entry(MojoRewardType::Pearl, 3, 10, 30)}, 100,
       60, 0},
      // Weights adding up to 0: every slot takes the first entry; draws below 1 grant nothing
      // (-5..4: 1+2+3+4 over ten draws).
      {"weights 0", 3, {Entry(MojoRewardType::Pearl, 0, -5, 4), Entry(MojoRewardType::Gold, 0, 9, 9)}, 0, 3, 0},
      // Two entries of one item add up, an ammunition of the same id does not; a range whose
      // maximum lies below its minimum gives the minimum.
      {"one asset twice", 2,
       {Entry(MojoRewardType::Item, 1, 1, 3, "healing_potion"), Entry(MojoRewardType::Item, 1, 5, 2, "healing_potion"),
        Entry(MojoRewardType::Ammo, 2, 7, 7, "healing_potion")},
       0, 0, 3.5},
      {"no slots", 0, {Entry(MojoRewardType::Pearl, 1, 10, 10)}, 0, 0, 0},
  };
  for (const auto& c : mojo) {
    MojoRewardDefinition t;
    t.rewardsPerUse = c.perUse;
    t.rewards = c.rewards;
    EXPECT_DOUBLE_EQ(ExpectedMojoAmountPerUse(t, MojoRewardType::Gold), c.gold) << c.what;
    EXPECT_DOUBLE_EQ(ExpectedMojoAmountPerUse(t, MojoRewardType::Pearl), c.pearls) << c.what;
    EXPECT_DOUBLE_EQ(ExpectedMojoCountPerUse(t, MojoRewardType::Item, "healing_potion"), c.potions) << c.what;
  }

  struct BokorCase {
    const char* what;
    std::vector<BokorRewards::Reward> table;
    double ice, flares;
  };
  using Kind = BokorRewards::Kind;
  const std::vector<BokorCase> bokor = {
      {"chances 25 and 75",
       {{"ice", Kind::Ammo, 25, {5000, 10000}, {60, 40}}, {"flares", Kind::Ammo, 75, 8}}, 1750, 6},
      {"chances 0: the last prize", {{"ice", Kind::Ammo, 0, 5}, {"flares", Kind::Ammo, 0, {3, 9}, {0, 0}}}, 0, 9},
      {"a negative chance counts as 0", {{"ice", Kind::Ammo, -50, 5}, {"flares", Kind::Ammo, 10, 4}}, 0, 4},
  };
  for (const auto& c : bokor) {
    EXPECT_DOUBLE_EQ(ExpectedBokorAmountPerUse(c.table, "ice"), c.ice) << c.what;
    EXPECT_DOUBLE_EQ(ExpectedBokorAmountPerUse(c.table, "flares"), c.flares) << c.what;
  }
}

// The expectation is that of the draws the game makes: many seeded uses come out at it.
TEST(RewardTableOdds, TheExpectationMatchesTheRealDraws) {
  MojoRewardDefinition t;
  t.rewardsPerUse = 7;
  t.rewards = {Entry(MojoRewardType::Gold, 260, 500, 5000), Entry(MojoRewardType::Pearl, 70, 10, 70),
               Entry(MojoRewardType::Pearl, 5, 1000, 2000), Entry(MojoRewardType::Ammo, 120, 100, 500, "ball")};
  engine::Random random(1234);
  constexpr int kUses = 40000;
  double pearls = 0;
  for (int i = 0; i < kUses; ++i)
    for (const MojoRewardEntry* e : t.PickRewards(random)) {
      const int64_t amount = RollAmount64(random, e->minAmount, e->maxAmount);
      if (e->rewardType == MojoRewardType::Pearl && amount >= 1) pearls += static_cast<double>(amount);
    }
  const double expected = ExpectedMojoAmountPerUse(t, MojoRewardType::Pearl);
  EXPECT_NEAR(pearls / kUses, expected, expected * 0.03);

  double ice = 0;
  for (int i = 0; i < kUses; ++i) {
    const auto* p = BokorRewards::Pick(random);
    ASSERT_NE(p, nullptr);
    const int32_t amount = p->Roll(random);
    if (p->id == "ice") ice += amount;
  }
  const double iceExpected = ExpectedBokorAmountPerUse(BokorRewards::Table(), "ice");
  EXPECT_NEAR(ice / kUses, iceExpected, iceExpected * 0.03);
}

// What a player pays for: the cauldron in pearls (a use paid in mojo costs one mojo, and no
// entry type gives mojo), and the bokor in voodoo crates, whose prizes are ammunition and
// items only. Each gives back well below its price of the currency it costs.
TEST(RewardTableOdds, TheShippedPaidTablesGiveBackWellBelowTheirPrice) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.dataPath = engine::SourceDataDir();
  engine::World w(o);
  engine::World::Scope s(w);
  ItemDatabase::Install(w, test::ShippedItemTable());
  TableErrors errors;
  auto cauldron = MojoCauldronTable::Load(w, errors);
  ASSERT_TRUE(cauldron && cauldron->rewardTable) << (errors.empty() ? "" : errors.front());
  const double pearls = ExpectedMojoAmountPerUse(*cauldron->rewardTable, MojoRewardType::Pearl);
  EXPECT_GT(cauldron->pearlCostPerUse, 0);
  EXPECT_TRUE(PaysBackWellBelowPrice(pearls, cauldron->pearlCostPerUse))
      << "a use costs " << cauldron->pearlCostPerUse << " pearls and gives back " << pearls << " on average";

  ASSERT_TRUE(BokorRewards::IsConfigured());
  double perCrate = 0;
  for (const auto& p : BokorRewards::Table()) {
    EXPECT_TRUE(p.kind == BokorRewards::Kind::Ammo || p.kind == BokorRewards::Kind::Item) << p.id;
    perCrate += ExpectedBokorAmountPerUse(BokorRewards::Table(), p.id);
  }
  EXPECT_GT(perCrate, 0) << "the bokor's prizes are read";
}

// A cauldron table that gives more pearls back than it costs is loaded, with a warning.
TEST(RewardTableOdds, ACauldronThatPaysBackItsPriceIsReportedAtLoad) {
  test::TempDir dir;
  test::WriteText(dir.path() / "data" / MojoCauldronTable::kFile, R"({"cauldron": {"pearlCostPerUse": 100,
      "rewardTable": {"rewardsPerUse": 2, "rewards": [{"rewardType": "Pearl", "minAmount": 60, "maxAmount": 60}]}}})");
  engine::WorldOptions o;
  o.persistentDataPath = dir.path() / "prefs";
  o.dataPath = dir.path() / "data";
  engine::World w(o);
  w.EnableLogCapture(true);
  ASSERT_NE(MojoCauldronTable::Ensure(w), nullptr);
  EXPECT_TRUE(w.LogContains("ortalama 120 inci geri veriyor, fiyatı 100 inci"));
}

}  // namespace
}  // namespace tdw
