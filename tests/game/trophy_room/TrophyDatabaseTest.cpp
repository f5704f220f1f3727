// The trophy table: the start-up check's refusals, and the shipped table's designer rules (every
// stat and fixed progress key covered, the legacy trophies present, costs rising, bonuses small,
// a beginner trophy a new player reaches in minutes).
#include <gtest/gtest.h>

#include <set>

#include "engine/Resources.h"
#include "game/network/GameModules.h"
#include "support/TempDir.h"
#include "util/Json.h"
#include "util/Text.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"

namespace tdw {
namespace {

// Spoils copies of the shipped trophy table to see the check refuse them, starts whole worlds on a
// broken and on the good table, and reads the good table's numbers and texts against fixed rules.
// Tests on the table's content start from this function, which returns the parsed JSON by value,
// so a case may change its copy freely. A table that does not parse throws, since there is nothing
// to return; a failed check is only recorded and the test goes on with the data.
TrophyDatabase::Data Shipped() {
  TableErrors errors;
  auto data = TrophyDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / TrophyDatabase::kFile), errors);
  if (!data) throw std::runtime_error("the shipped trophy table does not load");
  EXPECT_TRUE(TrophyDatabase::Check(*data, TrophyDatabase::kFile, errors)) << testing::PrintToString(errors);
  return *data;
}

TEST(TrophyDatabase, TheCheckRefusesRepeatedIdsAndMissingShelvesNamingFileAndId) {
  struct Case {
    const char* what;
    std::function<void(TrophyDatabase::Data&)> spoil;
    const char* expect;
  };
  // Each case makes one change, and the expected texts depend on the table's order: shelves[0] has
  // to be sea_hunter and trophies[0] t_first_blood. Putting another entry first in the JSON fails
  // these cases although the check still works.
  const Case cases[] = {
      {"a shelf twice", [](auto& d) { d.shelves.push_back(d.shelves[0]); }, "tables/trophies.json: raf \"sea_hunter\" iki kez"},
      {"a trophy twice", [](auto& d) { d.trophies.push_back(d.trophies[0]); }, "tables/trophies.json: kupa \"t_first_blood\" iki kez"},
      {"a missing shelf", [](auto& d) { d.trophies[0].shelfId = "nowhere"; }, "kupa \"t_first_blood\" olmayan rafı \"nowhere\""},
      {"an unknown stat key", [](auto& d) { d.trophies[0].statKey = "GoldPercent"; }, "bilinmeyen bonus anahtarı \"GoldPercent\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrophyDatabase::Data data = Shipped();
    c.spoil(data);
    TableErrors errors;
    EXPECT_FALSE(TrophyDatabase::Check(data, TrophyDatabase::kFile, errors));
    // One mistake has to give exactly one complaint, with no follow-up errors. The ASSERT also
    // ends the test before errors[0] is read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
}

TEST(TrophyDatabase, ABrokenTableStopsTheServersStartAndTheShippedOneLoadsOnBothSides) {
  test::TempDir dir;
  std::string text = test::ReadText(engine::SourceDataDir() / TrophyDatabase::kFile);
  const std::string shelf = "\"shelfId\": \"sea_hunter\"";
  // The search needs the exact spelling, one space after the colon included; without a match rfind
  // returns npos and replace throws std::out_of_range. The last match has to lie in
  // t_ghost_lantern's entry, the id expected in the log below.
  text.replace(text.rfind(shelf), shelf.size(), "\"shelfId\": \"nowhere\"");  // the last trophy's shelf
  test::WriteText(dir.path() / TrophyDatabase::kFile, text);
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = dir.path() / "data";
  o.dataPath = dir.path();
  o.dataFallbackPath = engine::SourceDataDir();
  engine::World broken(o);
  broken.EnableLogCapture(true);
  EXPECT_FALSE(GameModules::InstallServer(broken));
  EXPECT_TRUE(broken.LogContains("tables/trophies.json: kupa \"t_ghost_lantern\" olmayan rafı \"nowhere\""));
  {
    // Instance() is asked inside a scope of the broken world, and the braces end that scope before
    // the next worlds are built.
    engine::World::Scope scope(broken);
    EXPECT_EQ(TrophyDatabase::Instance(), nullptr) << "a broken table is not installed";
  }
  o.dataPath = engine::SourceDataDir();
  for (bool server : {true, false}) {
    engine::World world(o);
    if (server) EXPECT_TRUE(GameModules::InstallServer(world));
    else GameModules::InstallClientScene(world);
    engine::World::Scope scope(world);
    ASSERT_NE(TrophyDatabase::Instance(), nullptr);
    EXPECT_NE(TrophyDatabase::Instance()->GetTrophy("t_first_blood"), nullptr);
  }
}

TEST(TrophyDatabase, TheShippedTableCoversEveryKeyAndIsBalancedAsDesigned) {
  const TrophyDatabase::Data data = Shipped();
  std::set<std::string> stats, keys;
  for (const auto& t : data.trophies) {
    SCOPED_TRACE(t.trophyId);
    stats.insert(t.statKey);
    for (const auto& r : t.unlockRequirements) keys.insert(r.requirementKey);
    // Both limits are ASSERTs because the code below indexes levels and calls back() on it, which
    // needs at least one entry. Level n sits at levels[n - 1].
    ASSERT_GE(t.MaxLevel(), 3);
    ASSERT_LE(t.MaxLevel(), 5);
    for (int n = 2; n <= t.MaxLevel(); ++n) {
      EXPECT_GT(t.levels[n - 1].pearlCost, t.levels[n - 2].pearlCost) << "costs rise level by level";
      EXPECT_GT(t.levels[n - 1].bonusValue, t.levels[n - 2].bonusValue);
    }
    // Hit points in the hundreds, a few slots, else a few percent far below the 50 % cap.
    const float cap = t.statKey == TrophyStat::MaxHp ? 1000 : t.statKey == TrophyStat::CannonSlots ? 3 : 10;
    // The loop above checked that bonuses rise, so the last one is the largest and bounds the
    // rest. The cap itself is allowed: 10 passes, 10.5 does not.
    EXPECT_LE(t.levels.back().bonusValue, cap);
  }
  // std::set compares exact letters, so a key the table spells in another case counts as missing
  // here, even though progress reports match keys in any case.
  for (auto key : TrophyStat::All) EXPECT_TRUE(stats.count(std::string(key))) << key;
  for (auto key : {"hit_event_admiral", "hit_tower", "tower_destroy", "pvp_kill", "pvp_kill_equal", "boarding_win",
                   "boarding_gold", "boarding_defend", "quest_complete", "level", "battle_rank", "player_damage",
                   "hit_npc", "hit_monster", "sink_npc", "kill_monster", "chest_open", "glitter_pickup", "tower_damage",
                   "harpoon_damage", "gold_spent", "admiral_damage", "admiral_sink", "admiral_last_hit"})
    EXPECT_TRUE(keys.count(key)) << key;
  std::set<std::string> ids;
  for (const auto& t : data.trophies) ids.insert(t.trophyId);
  for (const auto& legacy : PlayerTrophyOnline::LegacyRequirementLayout)
    EXPECT_TRUE(ids.count(std::string(legacy.trophyId))) << legacy.trophyId;
  for (const auto& s : data.shelves) {
    SCOPED_TRACE(s.shelfId);
    EXPECT_EQ(s.SlotCount(), 3);
    for (int i = 1; i < s.SlotCount(); ++i) EXPECT_GT(s.slots[i].goldCost, s.slots[i - 1].goldCost);
    for (size_t k = 1; k < s.levelUpCosts.size(); ++k) EXPECT_GT(s.levelUpCosts[k].goldCost, s.levelUpCosts[k - 1].goldCost);
  }
  // The beginner trophy: three sinkings of the first map's skiffs (200 gold each) pay for its
  // shelf's first slot.
  const auto beginner = std::find_if(data.trophies.begin(), data.trophies.end(),
                                     [](const auto& t) { return t.trophyId == "t_first_blood"; });
  ASSERT_NE(beginner, data.trophies.end());
  ASSERT_EQ(beginner->unlockRequirements.size(), 1u);
  EXPECT_EQ(beginner->unlockRequirements[0].requirementKey, "sink_npc");
  EXPECT_EQ(beginner->unlockRequirements[0].requiredCount, 3);
  // If no shelf matched, this loop would pass with nothing compared. Shipped() covers that,
  // because the check it runs refuses a trophy whose shelf is missing.
  for (const auto& s : data.shelves) {
    if (s.shelfId != beginner->shelfId) continue;
    EXPECT_LT(s.slots[0].goldCost, 3 * 200);
    EXPECT_EQ(s.slots[0].pearlCost + s.slots[0].coinCost, 0);
  }
  // A gold bonus's extra gold over an hour of hunting stays well below its slot's price: a
  // hunter of galleons (5000 gold, about one a minute) with the top bonus in the cheapest slot.
  for (const auto& t : data.trophies) {
    if (t.statKey != TrophyStat::NpcGold && t.statKey != TrophyStat::ChestReward) continue;
    for (const auto& s : data.shelves) {
      if (s.shelfId != t.shelfId) continue;
      // A top bonus of 10 percent gives 60 * 5000 * 10 / 100 = 30,000 gold, so the slot has to
      // cost more than that. slots[0] is the cheapest slot because slot costs were checked above
      // to rise.
      EXPECT_LT(60 * 5000 * t.levels.back().bonusValue / 100, s.slots[0].goldCost) << t.trophyId;
    }
  }
}

TEST(TrophyDatabase, EveryShownTextHasItsTurkishAndEnglishEntry) {
  const auto text = engine::ReadFileText(engine::SourceDataDir() / "localization/LocalizationDatabase.json");
  ASSERT_TRUE(text);
  std::map<std::string, std::pair<std::string, std::string>> entries;
  const util::Json table = util::Json::parse(*text);
  for (const auto& e : table["entries"])
    entries[e["key"].get<std::string>()] = {e["turkish"].get<std::string>(), e["english"].get<std::string>()};
  const TrophyDatabase::Data data = Shipped();
  // These message keys cannot be derived from the table, so a new message has to be added here by
  // hand; the keys appended below follow the table and the stat list.
  std::vector<std::string> keys = {"TROPHY_DESC_LOCKED", "TROPHY_REQ_HIT", "TROPHY_REQ_LASTHIT", "TROPHY_REQ_DAMAGE",
                                   "TROPHY_UNLOCKED_MESSAGE", "TROPHY_NOT_ENOUGH_CURRENCY", "TROPHY_WRONG_SHELF",
                                   "TROPHY_SLOT_LEVEL_TOO_LOW", "TROPHY_UPGRADE_SLOT_FIRST"};
  for (const auto& s : data.shelves) keys.push_back("TROPHY_SHELF_" + s.shelfId);
  for (auto stat : TrophyStat::All) keys.push_back("TROPHY_STAT_" + std::string(stat));
  for (const auto& t : data.trophies) {
    keys.push_back("TROPHY_NAME_" + t.trophyId);
    for (const auto& r : t.unlockRequirements) {
      const std::string& k = r.requirementKey;
      // Keys with these three prefixes share the entries TROPHY_REQ_HIT, TROPHY_REQ_LASTHIT and
      // TROPHY_REQ_DAMAGE listed above. Any other key needs its own: sink_npc asks for
      // TROPHY_REQ_SINK_NPC.
      if (!util::StartsWithOrdinalIgnoreCase(k, "hit:") && !util::StartsWithOrdinalIgnoreCase(k, "lasthit:") &&
          !util::StartsWithOrdinalIgnoreCase(k, "damage:"))
        keys.push_back("TROPHY_REQ_" + util::ToUpperInvariant(k));
    }
  }
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    auto it = entries.find(key);
    ASSERT_NE(it, entries.end());
    EXPECT_FALSE(it->second.first.empty());
    EXPECT_FALSE(it->second.second.empty());
    // These texts carry a value, so both languages need the {0} placeholder; a translation that
    // lost it would show the sentence without that value.
    if (key.starts_with("TROPHY_STAT_") || key.starts_with("TROPHY_SLOT") || key == "TROPHY_UNLOCKED_MESSAGE") {
      EXPECT_TRUE(it->second.first.find("{0}") != std::string::npos && it->second.second.find("{0}") != std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tdw
