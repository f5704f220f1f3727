// The loot tables: the shipped file loads and passes every check against the shipped item,
// ammunition and cannon tables; the loader's refusals name the file and the record; the
// weighted draws and the amount roll with a seeded generator.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>

#include "LootRig.h"
#include "engine/Random.h"
#include "game/items/LootTables.h"
#include "util/Json.h"

namespace tdw {
namespace {

// Reads and parses the file anew on each call, so a caller may spoil the returned document without
// touching another case's copy. Both dereferences rely on the shipped file being present and being
// valid JSON.
util::Json ShippedJson() {
  std::string problem;
  auto j = util::ParseJson(*engine::ReadFileText(engine::SourceDataDir() / LootTables::kFile), problem);
  return *j;
}

TEST(LootTables, ShippedTablesLoadWithEveryMapAndEveryRewardType) {
  LootTables t = test::ShippedLootTables();
  TableErrors errors;
  engine::World w;
  {
    engine::World::Scope s(w);
    ItemDatabase::Install(w, test::ShippedItemTable());
    // The parse errors go into their own list, so that the emptiness check on the main list
    // further down speaks for CheckIds alone. A table that fails to parse stops the test at the
    // ASSERT, before its empty optional is moved from.
    TableErrors e2;
    auto ammo = AmmoDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / AmmoDatabase::kFile), e2);
    auto cannons = CannonDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / CannonDatabase::kFile), e2);
    ASSERT_TRUE(ammo && cannons);
    AmmoDatabase::Install(w, std::move(*ammo));
    CannonDatabase::Install(w, std::move(*cannons));
  }
  // The known ids come from the world filled above, so this has to follow the three installs.
  LootTables::CheckIds(t, LootTables::kFile, LootTables::KnownIdsOf(w), errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

  ASSERT_TRUE(t.GetChest(LootTables::kTemplateChestId));
  EXPECT_EQ(t.GetChest("chest_01")->displayName, "Sandık");
  EXPECT_EQ(t.GetChest("chest_01")->requiredKeyItemId, "chest_key");
  // A set, so a type given by several chests counts once. If the only entry of one of the nine
  // types left the file, the size would fall to 8.
  std::set<ChestRewardType> chestTypes;
  for (const auto& c : t.chests) {
    EXPECT_FALSE(c->idleFrames.empty());
    EXPECT_FALSE(c->openFrames.empty());
    for (const auto& e : c->rewards) chestTypes.insert(e.rewardType);
  }
  EXPECT_EQ(chestTypes.size(), 9u);
  std::set<GlitterRewardType> glitterTypes;
  // Collects the ids of the glitters, not their entries: several queue entries in one glitter
  // still leave a single id.
  std::set<std::string> queueTickets;
  for (const auto& g : t.glitters)
    for (const auto& e : g->lootTable) {
      glitterTypes.insert(e.rewardType);
      if (e.rewardType == GlitterRewardType::KrakenQueue) queueTickets.insert(g->glitterId);
    }
  EXPECT_EQ(glitterTypes.size(), 9u);
  EXPECT_EQ(queueTickets, std::set<std::string>{"kraken_shell"}) << "only the tentacles' loot queues for the kraken";

  // The standing spawners cover the 30 grid maps and layers (3 chests, 15 glitter each);
  // the event spawners wait for their events.
  std::map<std::string, bool> keys;
  // Chest and glitter spawners share this map. Where both use a key, the glitter spawner's flag is
  // written last and is the one compared.
  for (const auto& s : t.chestSpawners) keys[s.eventKey] = s.spawningEnabled;
  for (const auto& s : t.glitterSpawners) keys[s.eventKey] = s.spawningEnabled;
  EXPECT_EQ(keys, (std::map<std::string, bool>{{"", true}, {"champions", false}, {"winter", false}, {"invaders", false}}));
  const auto& chests = t.chestSpawners.front();
  const auto& glitter = t.glitterSpawners.front();
  ASSERT_EQ(chests.mapEntries.size(), 30u);
  ASSERT_EQ(glitter.mapEntries.size(), 30u);
  std::set<std::pair<int, int>> maps;
  for (const auto& e : chests.mapEntries) {
    EXPECT_EQ(e.maxChestCount, 3);
    maps.insert({e.mapNumber, e.mapLayer});
  }
  for (const auto& e : glitter.mapEntries) {
    EXPECT_EQ(e.totalCount, 15);
    EXPECT_TRUE(t.GetGlitter(e.normalGlitterId) && t.GetGlitter(e.rareGlitterId));
  }
  // Thirty entries giving thirty distinct pairs means no map and layer is listed twice. With the
  // loop below finding all 15 x 2 = 30 expected pairs, nothing else can be in the set.
  EXPECT_EQ(maps.size(), 30u);
  for (int n = 1; n <= 15; ++n)
    for (int l = 1; l <= 2; ++l) EXPECT_TRUE(maps.contains({n, l})) << n << "/" << l;
}

TEST(LootTables, FaultsAreRefusedWithFileAndRecord) {
  struct Case {
    const char* name;
    // The edits address records by position, and the expected text repeats position and id, as in
    // chests[1] (chest_wooden). Reordering records in the shipped file therefore means updating
    // these cases.
    std::function<void(util::Json&)> spoil;
    const char* expected;  // a piece of the one error line
  };
  const std::vector<Case> cases = {
      {"empty chest table", [](util::Json& j) { j["chests"][1]["rewards"] = util::Json::array(); },
       "chests[1] (chest_wooden).rewards: ödül tablosu boş"},
      {"chest range upside down",
       [](util::Json& j) {
         j["chests"][2]["rewards"][0]["minAmount"] = 9;
         j["chests"][2]["rewards"][0]["maxAmount"] = 3;
       },
       "chests[2] (chest_iron).rewards[0]: minAmount (9) maxAmount değerinden (3) büyük"},
      {"glitter range upside down",
       [](util::Json& j) {
         j["glitters"][0]["lootTable"][1]["minAmount"] = 5;
         j["glitters"][0]["lootTable"][1]["maxAmount"] = 4;
       },
       "glitters[0] (gold_coin).lootTable[1]: minAmount (5)"},
      {"negative glitter weight", [](util::Json& j) { j["glitters"][2]["lootTable"][0]["weight"] = -1; },
       "glitters[2] (pearl_shell).lootTable[0].weight"},
      {"unknown reward type", [](util::Json& j) { j["chests"][0]["rewards"][0]["rewardType"] = "Diamonds"; },
       "chests[0] (chest_01).rewards[0].rewardType: bilinmeyen ödül türü \"Diamonds\""},
      {"spawner names an unknown chest", [](util::Json& j) { j["chestSpawners"][0]["mapEntries"][4]["chestId"] = "chest_x"; },
       "chestSpawners[0] (ChestSpawner).mapEntries[4].chestId: bilinmeyen sandık \"chest_x\""},
      {"misspelt member", [](util::Json& j) { j["glitters"][1]["animFsp"] = 3; }, "glitters[1] (amber)"},
  };
  for (const auto& c : cases) {
    util::Json j = ShippedJson();
    c.spoil(j);
    TableErrors errors;
    EXPECT_FALSE(LootTables::Parse(LootTables::kFile, j.dump(), errors)) << c.name;
    // One fault must give exactly one error, with no follow-up messages. The ASSERT also guards
    // the errors[0] reads below; when it fails, the remaining cases do not run.
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(std::string(LootTables::kFile) + ": "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.name << ": " << errors[0];
  }
}

TEST(LootTables, RewardIdsAreCheckedAgainstTheTablesThatAreLoaded) {
  util::Json j = ShippedJson();
  j["chests"][0]["rewards"][2]["itemId"] = "no_such_item";  // an Item entry
  j["chests"][0]["rewards"][4]["itemId"] = "no_such_ball";  // an Ammo entry
  j["glitters"][0]["lootTable"][7]["itemId"] = "no_such_harpoon";
  TableErrors errors;
  auto t = LootTables::Parse(LootTables::kFile, j.dump(), errors);
  // Parsing succeeds despite the three made-up ids, because reward ids that point into other
  // tables are left to CheckIds. A spawner's chest id is different: it refers to this same file,
  // so Parse itself refuses an unknown one.
  ASSERT_TRUE(t);
  // Only the item table is loaded: the ammunition and harpoon ids wait for theirs.
  LootTables::KnownIds itemsOnly;
  itemsOnly.item = [](std::string_view id) { return id != "no_such_item"; };
  LootTables::CheckIds(*t, LootTables::kFile, itemsOnly, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "tables/loot.json: chests (chest_01).rewards[2].itemId: eşya tablosunda \"no_such_item\" yok");
  // CheckIds appends to the list it is given. Without the clear, the item error of the first pass
  // would be counted again and the total below would be 4.
  errors.clear();
  LootTables::KnownIds all = itemsOnly;
  // Each predicate rejects just the id planted above and accepts every other, so the real tables
  // are not needed. Item, ammunition and harpoon give one error each, and the cannon predicate
  // accepts everything: 3 in all.
  all.ammo = [](std::string_view id) { return id != "no_such_ball"; };
  all.cannon = [](std::string_view) { return true; };
  all.harpoon = [](std::string_view id) { return id != "no_such_harpoon"; };
  LootTables::CheckIds(*t, LootTables::kFile, all, errors);
  EXPECT_EQ(errors.size(), 3u);
}

TEST(LootDraws, ChestDrawsFollowTheirWeights) {
  engine::Random random(7);
  ChestDefinition d;
  EXPECT_EQ(d.PickReward(random), nullptr);  // an empty table gives none
  // All weights 0 (or negative): always the first.
  d.rewards = {{0, ChestRewardType::Gold}, {-3, ChestRewardType::Pearl}, {0, ChestRewardType::Item}};
  // Compares addresses: PickReward returns a pointer into the rewards vector, valid only until
  // that vector is assigned again.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(d.PickReward(random), &d.rewards[0]);
  // A negative weight counts as 0: never drawn beside a positive one.
  d.rewards = {{-5, ChestRewardType::Gold}, {1, ChestRewardType::Pearl}, {3, ChestRewardType::Item}};
  // Keyed by entry address, so it is filled only after the last assignment to rewards. The weights
  // count as 0, 1 and 3, a total of 4, so 4000 draws should give about 4000 * 1/4 = 1000 and 4000
  // * 3/4 = 3000. The margin of 120 is over four standard deviations (about 27).
  std::map<const ChestRewardEntry*, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[d.PickReward(random)];
  EXPECT_EQ(seen[&d.rewards[0]], 0);
  EXPECT_NEAR(seen[&d.rewards[1]], 1000, 120);
  EXPECT_NEAR(seen[&d.rewards[2]], 3000, 120);
}

TEST(LootDraws, GlitterDrawsSumInSixtyFourBits) {
  engine::Random random(11);
  GlitterDefinition g;
  EXPECT_EQ(g.PickReward(random), nullptr);
  // The weights are all 0, so the first entry is expected every time, as with chests.
  g.lootTable = {{GlitterRewardType::Gold, 1, 1, 0, ""}, {GlitterRewardType::Pearl, 1, 1, 0, ""}};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(g.PickReward(random), &g.lootTable[0]);
  // Three weights near the 32-bit limit: a 32-bit sum would wrap and always give the first.
  const int32_t big = std::numeric_limits<int32_t>::max();
  // The true sum is 3 * 2147483647 = 6442450941. Wrapped to 32 bits it would be 2147483645, which
  // is less than the first weight alone, so every draw would land on the first entry.
  g.lootTable = {{GlitterRewardType::Gold, 1, 1, big, ""}, {GlitterRewardType::Pearl, 1, 1, big, ""},
                 {GlitterRewardType::Xp, 1, 1, big, ""}};
  std::map<const GlitterLootEntry*, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[g.PickReward(random)];
  // Equal weights share the 3000 draws, about 1000 each.
  for (const auto& e : g.lootTable) EXPECT_NEAR(seen[&e], 1000, 120);
}

TEST(LootDraws, AmountsCoverTheirWholeRange) {
  engine::Random random(3);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    int v = RollAmount(random, 10, 20);
    ASSERT_GE(v, 10);
    ASSERT_LE(v, 20);
    seen.insert(v);
  }
  // Both ends are included: 10 to 20 is 11 values, and a roll that left out the maximum would show
  // only 10.
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(RollAmount(random, 5, 5), 5);
  const int32_t top = std::numeric_limits<int32_t>::max();
  // The range ends at the largest 32-bit value, where computing max + 1 in 32 bits would overflow.
  // Only the lower bound needs checking, since a wrapped result would fall far below it.
  for (int i = 0; i < 20; ++i) EXPECT_GE(RollAmount(random, top - 1, top), top - 1);
}

}  // namespace
}  // namespace tdw
