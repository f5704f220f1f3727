// The daily mission catalogue: the stable hash, tiers and their ranges, the day's pick (frozen by
// golden picks, the distinct rules, the non-random order) and the mission titles.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/network/GameModules.h"
#include "support/TempDir.h"
#include "util/Text.h"

namespace tdw {
namespace {

using Data = DailyMissionDefinition::Data;
using Mission = DailyMissionDefinition::Mission;

// Parses the file straight from the source data directory, with no world and no module list, and
// returns a copy that a test may edit. It throws if parsing gives no data, so no test goes on with
// an empty catalogue.
Data Shipped() {
  TableErrors errors;
  auto data = DailyMissionDefinition::Parse(engine::ReadFileText(engine::SourceDataDir() / DailyMissionDefinition::kFile), errors);
  if (!data) throw std::runtime_error("the shipped daily missions do not load");
  return *data;
}

// Short form for a pool entry. The defaults (weight 1, tier 0, no category, count 1) let an entry
// pass the pick, so a case spells out only what it varies.
Mission M(std::string id, std::string key, float weight = 1, int tier = 0, std::string category = "", int count = 1) {
  Mission m;
  m.id = std::move(id);
  m.requirementKey = std::move(key);
  m.weight = weight;
  m.tier = tier;
  m.category = std::move(category);
  m.count = count;
  return m;
}

// Keeps the picked order, so a comparison of the ids also checks the order of the draw.
std::vector<std::string> Ids(const std::vector<const Mission*>& picked) {
  std::vector<std::string> out;
  for (const Mission* m : picked) out.push_back(m->id);
  return out;
}

TEST(DailyMissionPick, TheStableHashRunsOverUtf16Units) {
  // ASCII text has one unit per character in UTF-8 and in UTF-16 alike, so this value cannot tell
  // the two apart; the last check does.
  EXPECT_EQ(DailyMissionDefinition::StableHash("abc"), 440920331);
  // The mask clears the top bit, so 2166136261 becomes 18652613 and the result fits a non-negative
  // int32_t.
  EXPECT_EQ(DailyMissionDefinition::StableHash(""), static_cast<int32_t>(2166136261u & 0x7FFFFFFFu));
  // Over the UTF-8 bytes this text would give 1645191901.
  EXPECT_EQ(DailyMissionDefinition::StableHash("Günlük görev ış"), 117961801);
}

TEST(DailyMissionPick, TiersFollowTheLevelLimitsAndNameTheirRange) {
  Data d;
  struct Row {
    int level, tier;
  };
  // The limits are 5, 10 and 15, and a limit belongs to its own tier: level 5 is still tier 1,
  // level 6 is tier 2. Levels past the last limit stay in the last tier (16 gives 3), and level 0
  // falls into tier 1.
  for (const Row& r : {Row{1, 1}, Row{5, 1}, Row{6, 2}, Row{10, 2}, Row{11, 3}, Row{16, 3}, Row{0, 1}})
    EXPECT_EQ(DailyMissionDefinition::TierForLevel(d, r.level), r.tier) << r.level;
  EXPECT_EQ(DailyMissionDefinition::TierRangeText(d, 1), "1-5");
  EXPECT_EQ(DailyMissionDefinition::TierRangeText(d, 3), "11-15");
  EXPECT_EQ(DailyMissionDefinition::TierRangeText(d, 4), "");
  EXPECT_EQ(DailyMissionDefinition::TierRangeText(d, 0), "");
  // Without limits there is no tier to choose, and the result is 0, the value with which a pick
  // asks the missions of every tier.
  d.tierMaxLevels.clear();
  EXPECT_EQ(DailyMissionDefinition::TierForLevel(d, 7), 0);
}

TEST(DailyMissionPick, TheShippedCatalogueGivesTheSamePicksForEver) {
  const Data d = Shipped();
  struct Golden {
    const char* day;
    int tier;
    std::vector<std::string> ids;
  };
  // Written from the pick; a pool edit changes them and ships with a daily restart, when no
  // saved game day is current.
  const std::vector<Golden> golden = {
      {"2026-10-03", 1, {"t1_sink_npc", "t1_brig", "t1_hit_npc", "t1_level", "t1_glitter"}},
      {"2026-10-04", 1, {"t1_hit_npc", "t1_sink_npc", "t1_gold", "t1_kill_monster", "t1_chest"}},
      {"2026-10-03", 2, {"t2_chest", "t2_sink_npc", "t2_harpoon", "t2_gold", "t2_boarding"}},
      {"2027-01-15", 3, {"t3_chest", "t3_admiral", "t3_gold", "t3_kill_crab", "t3_pvp"}},
      {"2027-01-15", 0, {"t1_sink_npc", "t1_brig", "t1_hit_npc", "t1_level", "t2_chest"}},
  };
  // The second call with the same arguments shows that a pick leaves nothing behind that would
  // change the next one. The row for tier 0 mixes t1_ and t2_ ids, since it draws across the
  // tiers.
  for (const Golden& g : golden) {
    SCOPED_TRACE(testing::Message() << g.day << " tier " << g.tier);
    EXPECT_EQ(Ids(DailyMissionDefinition::PickForDay(d, g.day, g.tier)), g.ids);
    EXPECT_EQ(Ids(DailyMissionDefinition::PickForDay(d, g.day, g.tier)), g.ids) << "again the same";
  }
  // Every tier-1 day holds a mission that map 1's computer ships advance: sinking or hitting
  // them, any or the skiffs.
  for (int day = 1; day <= 28; ++day) {
    // Pads the day to two digits, so 3 gives 2027-02-03, the same form as the days above.
    const std::string key = "2027-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    bool hunt = false;
    for (const Mission* m : DailyMissionDefinition::PickForDay(d, key, 1))
      for (const char* k : {"sink_npc", "hit_npc", "sink:Korsan Filikası", "hit:Korsan Filikası"})
        hunt = hunt || m->requirementKey == k;
    EXPECT_TRUE(hunt) << key;
  }
}

TEST(DailyMissionPick, TheRulesOfThePick) {
  struct Case {
    const char* what;
    // Changes a fresh copy of the shipped data, so the rules a case does not touch stay as
    // shipped.
    std::function<void(Data&)> set;
    int tier;
    size_t count;  // missions picked
  };
  // The hand-made pools hold at most three entries, fewer than the five missions a shipped day
  // has, so the count tells how many entries pass the rules and not how many were wanted.
  const std::vector<Case> cases = {
      {"an empty pool", [](Data& d) { d.pool.clear(); }, 1, 0},
      {"entries without ids", [](Data& d) { d.pool = {M("", "sink_npc"), M("", "hit_npc")}; }, 0, 0},
      {"0 missions a day counts as one", [](Data& d) { d.missionsPerDay = 0; }, 0, 1},
      {"one key in other letters counts once",
       [](Data& d) { d.pool = {M("a", "sink_npc"), M("b", "SINK_NPC"), M("c", "Sink_Npc")}; }, 0, 1},
      {"without the key rule several share it",
       [](Data& d) {
         d.pool = {M("a", "sink_npc"), M("b", "SINK_NPC"), M("c", "Sink_Npc")};
         // Switches off the key rule alone. These entries name no category and all three are
         // picked, so missions without a category do not exclude one another.
         d.distinctRequirementKeys = false;
       },
       0, 3},
      {"one category in other letters counts once",
       [](Data& d) { d.pool = {M("a", "k1", 1, 0, "Hunt"), M("b", "k2", 1, 0, "hunt"), M("c", "k3")}; }, 0, 2},
      {"weights of 0 are never drawn", [](Data& d) { d.pool = {M("a", "k1", 0), M("b", "k2", -1)}; }, 0, 0},
      {"a tier-2 mission only for tier 2", [](Data& d) { d.pool = {M("a", "k1", 1, 2), M("b", "k2", 1, 0)}; }, 1, 1},
      {"tier 0 asks every mission", [](Data& d) { d.pool = {M("a", "k1", 1, 2), M("b", "k2", 1, 3)}; }, 0, 2},
      {"a count below 1 is never picked", [](Data& d) { d.pool = {M("a", "k1", 1, 0, "", 0), M("b", "k2")}; }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data d = Shipped();
    c.set(d);
    // Only the number is compared: which of several rivals wins depends on the draw, but how many
    // can pass does not.
    EXPECT_EQ(DailyMissionDefinition::PickForDay(d, "2027-03-01", c.tier).size(), c.count);
  }
  // Without randomness: the first candidates in pool order, weights and rules ignored.
  Data d;
  // In a random pick the weight of 0 would keep a and b out. Here they are taken because they come
  // first, although they also share a key, and the limit of 2 leaves c out.
  d.randomize = false;
  d.missionsPerDay = 2;
  d.pool = {M("a", "k", 0), M("b", "k", 0), M("c", "k")};
  EXPECT_EQ(Ids(DailyMissionDefinition::PickForDay(d, "2027-03-01", 0)), (std::vector<std::string>{"a", "b"}));
}

TEST(DailyMissionPick, TitlesFromTheRequirementKeyOrTheTitleKey) {
  struct Case {
    const char* key;
    int count;
    const char* titleKey;
    // Used when the title key has no translation: {0} becomes the count, so 4 gives "4 sandık".
    // Without a fallback the title key itself is shown. A fallback that asks for an argument that
    // is not there, such as {3}, is shown unfilled as a whole, its {0} included.
    const char* fallback;
    const char* title;
  };
  // The word before the colon chooses the sentence, in any letter case and with blanks after the
  // colon dropped. A blank before the colon matches no such word, so "Sink :Pirate" is shown as it
  // stands with its count. Counts get a thousands separator: 1200 becomes 1,200.
  const Case cases[] = {
      {"hit:Kraken", 3, "", "", "Kraken hedefine 3 kez isabet et"},
      {"Sink: Pirate", 1, "", "", "1 adet Pirate batır"},
      {"Sink :Pirate", 2, "", "", "Sink :Pirate x2"},
      {"kill:Leviathan", 2, "", "", "2 adet Leviathan öldür"},
      {"chest_open", 3, "", "", "chest_open x3"},
      {"chest_open", 1200, "", "", "chest_open x1,200"},
      {"chest_open", 4, "DAILY_NO_SUCH_TITLE", "{0} sandık", "4 sandık"},
      {"chest_open", 4, "DAILY_NO_SUCH_TITLE", "", "DAILY_NO_SUCH_TITLE"},
      {"chest_open", 4, "", "", "chest_open x4"},
      {"chest_open", 4, "DAILY_NO_SUCH_TITLE", "{0} and {3}", "{0} and {3}"},
  };
  // No localisation manager in this world: every key falls back.
  engine::World w;
  // Title takes no world, so the scope makes w the current one for the calls below.
  engine::World::Scope scope(w);
  for (const Case& c : cases) {
    Mission m = M("id", c.key, 1, 0, "", c.count);
    m.titleKey = c.titleKey;
    m.titleFallback = c.fallback;
    EXPECT_EQ(DailyMissionText::Title(&m), c.title) << c.key << " " << c.count;
  }
  EXPECT_EQ(DailyMissionText::Title(nullptr), "");
}

TEST(DailyMissionPick, TheShippedCatalogueIsCheckedAndABrokenOneRefused) {
  Data d = Shipped();
  TableErrors errors;
  EXPECT_TRUE(DailyMissionDefinition::Check(d, DailyMissionDefinition::kFile, errors)) << testing::PrintToString(errors);
  // Doubling the first entry gives the repeated id, and only the copy gets the bad reward, so this
  // one entry causes both faults expected below.
  d.pool.push_back(d.pool.front());
  d.pool.back().rewards = {{.rewardType = QuestRewardType::Gold, .amount = 0, .icon = "", .rewardId = ""}};
  errors.clear();
  EXPECT_FALSE(DailyMissionDefinition::Check(d, DailyMissionDefinition::kFile, errors));
  // Both faults come out of a single check, which does not stop at the first. The ASSERT also
  // protects the two index accesses that follow.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("görev \"t1_hit_npc\" iki kez"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("rewards[0]: miktar 0"), std::string::npos) << errors[1];
}

TEST(DailyMissionPick, TheModuleListLoadsTheCatalogueOnBothSidesAndABrokenOneStopsTheServer) {
  test::TempDir dir;
  test::WriteText(dir.path() / DailyMissionDefinition::kFile, R"({"pool": [{"id": "a", "requirementKey": "sink_npc",
      "rewards": [{"rewardType": "Gold", "amount": 0}]}]})");
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = dir.path() / "data";
  o.dataPath = dir.path();
  // The temporary directory holds nothing but the mission file, so other tables have to come from
  // the fallback.
  o.dataFallbackPath = engine::SourceDataDir();
  {
    engine::World broken(o);
    // Switched on before the install, because the fault is logged while it runs.
    broken.EnableLogCapture(true);
    EXPECT_FALSE(GameModules::InstallServer(broken));
    EXPECT_TRUE(broken.LogContains("DailyMissions/DailyMissionDefinition.json: görev \"a\".rewards[0]: miktar 0"));
    engine::World::Scope scope(broken);
    // The refused catalogue is not left behind half loaded: code that asks for it finds none.
    EXPECT_EQ(DailyMissionDefinition::Load(), nullptr);
  }
  o.dataPath = engine::SourceDataDir();
  for (bool server : {true, false}) {
    // Each side gets a world of its own, so the client cannot find a catalogue that the server's
    // install left there.
    engine::World world(o);
    if (server) EXPECT_TRUE(GameModules::InstallServer(world));
    else GameModules::InstallClientScene(world);
    engine::World::Scope scope(world);
    ASSERT_NE(DailyMissionDefinition::Load(), nullptr);
    EXPECT_NE(DailyMissionDefinition::Load()->Get("t1_sink_npc"), nullptr);
    // Tier 2 has its own bonus of 1400, while tier 4 has none and gets the 300 that apply to all.
    EXPECT_EQ(DailyMissionDefinition::Load()->AllCompleteBonus(2).front().amount, 1400);
    EXPECT_EQ(DailyMissionDefinition::Load()->AllCompleteBonus(4).front().amount, 300) << "the common list";
  }
}

}  // namespace
}  // namespace tdw
