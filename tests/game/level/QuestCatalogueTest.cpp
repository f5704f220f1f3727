// The quest catalogue: lookups, kinds, texts and raid runs as tables; the shipped catalogue
// against its rules, the shipped tables, the localisation table and the authored maps.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/data/LocalizationManager.h"
#include "game/events/EventsModule.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/level/LevelRules.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestText.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "support/TempDir.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Exercises the quest catalogue in two ways: small hand-made quests go through lookups, kinds,
// texts, raid runs and the rule check as tables of cases, and the shipped quests are parsed and
// held against the same rules, the localisation, the computer ships and the authored maps. The
// builder here makes the smallest quest for the hand-made lists, with one kill goal and one gold
// reward, which the tests then bend one field at a time. DataWorld supplies the engine world and
// the scope under which the Instance() calls find their objects. Data has to be loaded before it
// is asked about, so a test boots its tables, maps or localisation first.
QuestDefinition Quest(std::string id, int level, bool levelTest = false) {
  QuestDefinition q;
  q.questId = std::move(id);
  q.displayName = q.questId;
  q.requiredLevel = level;
  q.isLevelTest = levelTest;
  q.goals = {{QuestGoalType::KillNPC, "", 1}};
  q.rewards = {{QuestRewardType::Gold, 100, "", ""}};
  return q;
}

// A world with the shipped data folder: the item and loadout tables, the localisation.
struct DataWorld {
  // Members are destroyed in reverse order: the scope ends before its world, and the world ends
  // before the temporary folder it uses as its persistent path. Reordering them would break that.
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  // Passing false leaves the item and loadout tables unloaded, for tests that never check reward
  // ids against them.
  explicit DataWorld(bool tables = true) {
    engine::WorldOptions o;
    o.batchMode = true;
    o.noGraphics = true;
    o.dataPath = engine::SourceDataDir();
    // The data path points at the source folder, while persistent data goes to the temporary one,
    // so a run keeps its saved state apart from the shipped files.
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    scope = std::make_unique<engine::World::Scope>(*world);
    world->EnableLogCapture(true);
    if (tables) {
      EXPECT_TRUE(EnsureItemTable(*world));
      EXPECT_TRUE(EnsureLoadoutTables(*world));
    }
  }
  // A parse failure marks the test as failed but does not stop it; the caller then gets an empty
  // list, and its loops over quests do nothing. The message guards against an empty error list
  // before reading the first entry.
  std::vector<QuestDefinition> Shipped() {
    TableErrors errors;
    auto q = QuestDatabase::Parse(engine::Resources::LoadText(*world, QuestDatabase::kFile), errors);
    EXPECT_TRUE(q) << (errors.empty() ? "" : errors[0]);
    return q ? *q : std::vector<QuestDefinition>{};
  }
};

TEST(QuestCatalogue, LookupsAreExactAndKeepCatalogueOrder) {
  DataWorld w(false);
  std::vector<QuestDefinition> list = {Quest("a", 1, true), Quest("A", 1), Quest("b", 2), Quest("c", 1)};
  // An event quest at level 1 still has to show up in the lookup by level, which goes by the level
  // alone and not by the kind.
  list[3].isEventQuest = true;
  // Build also installs the catalogue as the current instance, which the assertion below relies
  // on. The edit to allQuests after it acts on that live catalogue, not on the local list.
  auto* db = QuestDatabase::Build(*w.world, list);
  db->allQuests.insert(db->allQuests.begin() + 1, nullptr);  // an empty slot is skipped
  ASSERT_EQ(QuestDatabase::Instance(), db);
  EXPECT_EQ(db->GetQuest("a")->questId, "a");
  EXPECT_EQ(db->GetQuest("A")->questId, "A");
  EXPECT_EQ(db->GetQuest("B"), nullptr);
  EXPECT_EQ(db->GetQuest(""), nullptr);
  std::vector<std::string> one;
  for (auto* q : db->GetQuestsForLevel(1)) one.push_back(q->questId);
  // The null slot sits between a and A, so this result shows both that it is passed over and that
  // the order around it is kept.
  EXPECT_EQ(one, (std::vector<std::string>{"a", "A", "c"}));
  EXPECT_TRUE(db->GetQuestsForLevel(3).empty());
  // Two ids that differ only in case share their text keys.
  EXPECT_EQ(QuestText::NameKey("a"), QuestText::NameKey("A"));
  EXPECT_EQ(QuestText::DescriptionKey("l01_test"), "QUEST_DESC_L01_TEST");
}

TEST(QuestCatalogue, KindsGoRaidOverEventOverNormal) {
  struct Row {
    const char* raidEvent;
    bool isEvent;
    bool raid, event, normal;
  };
  // Exactly one kind is true in each row. A raidEvent that is not empty makes a raid quest
  // whatever the event flag says, and its spelling does not matter here: even pirates counts. The
  // flag decides between event and normal only when raidEvent is empty.
  const Row rows[] = {
      {"", false, false, false, true},        {"", true, false, true, false},
      {"winter", true, true, false, false},   {"WiNtEr", false, true, false, false},
      {"invaders", false, true, false, false}, {"pirates", true, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.raidEvent) + (r.isEvent ? "+event" : ""));
    QuestDefinition q = Quest("x", 1);
    q.raidEvent = r.raidEvent;
    q.isEventQuest = r.isEvent;
    EXPECT_EQ(q.IsRaidQuest(), r.raid);
    EXPECT_EQ(q.IsEventQuest(), r.event);
    EXPECT_EQ(q.IsNormalQuest(), r.normal);
  }
}

TEST(QuestCatalogue, TextsComeFromTheUpperCaseKeysWithTheirFallbacks) {
  DataWorld w(false);
  QuestDefinition q = Quest("l01_test", 1);
  q.displayName = "Yedek ad";
  q.description = "Yedek açıklama";
  EXPECT_EQ(QuestText::Name(&q), "Yedek ad");  // no localisation manager: the fallbacks
  EXPECT_EQ(QuestText::Description(&q), "Yedek açıklama");
  EXPECT_EQ(QuestText::Name(nullptr), "");
  EXPECT_EQ(QuestText::Description(nullptr), "");
  // The fallback checks above must come before this call, because once the table is loaded the
  // same quest gets its name from there. The first language after booting is Turkish.
  ASSERT_TRUE(LocalizationManager::Boot(*w.world));
  EXPECT_EQ(QuestText::Name(&q), "Seviye Sınavı I");
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(QuestText::Name(&q), "Level Trial I");
  q.questId = "L01_TEST";  // another quest, the same key
  EXPECT_EQ(QuestText::Name(&q), "Level Trial I");
  q.questId = "no_such_quest";
  EXPECT_EQ(QuestText::Name(&q), "Yedek ad");
  q.description = "  \t";
  EXPECT_EQ(QuestText::Description(&q), "  \t");  // blank: never localised
  // Going back to an id that has a name in the table shows that the blank text itself decides, not
  // a missing key.
  q.questId = "l01_test";
  EXPECT_EQ(QuestText::Description(&q), "  \t");
}

TEST(QuestCatalogue, RaidRunKeysAndOpenQuestsFollowTheirEvent) {
  DataWorld w(false);
  EventsModule::InstallShared(*w.world);
  auto* winter = w.world->CreateObject("Winter")->AddComponent<WinterEventManager>();
  auto* invaders = w.world->CreateObject("Invaders")->AddComponent<InvadersRaidEventManager>();
  // The winter key joins run and day, so run 77 on day 3 gives w77d3 and the next day would give
  // another key. The invaders key is the run id alone, written in decimal.
  winter->runId = 77;
  winter->currentDay = 3;
  // Ids are separated by semicolons. A winter quest is open while its id is on this list, which is
  // why the admiral, left off it, stays closed even with the event running.
  winter->todaysQuestIds = "winter_snowman;winter_frost_damage";
  // This id is far beyond 32 bits, so a key built through a narrower integer would not match the
  // expected text.
  invaders->runId = 638000000000000000;
  invaders->currentStage = 1;
  QuestDefinition snow = Quest("winter_snowman", 1);
  snow.raidEvent = "Winter";
  QuestDefinition admiral = Quest("winter_ice_admiral", 5);
  admiral.raidEvent = "winter";
  QuestDefinition frigates = Quest("invaders_frigates", 3);
  frigates.raidEvent = "INVADERS";
  // An invaders quest goes by stage instead of a list: stage 1 equals the manager's currentStage
  // and is open, while the copy below with stage 0 is closed.
  frigates.raidStage = 1;
  QuestDefinition vanguard = frigates;
  vanguard.raidStage = 0;
  QuestDefinition odd = frigates;
  odd.raidEvent = "pirates";
  QuestDefinition normal = Quest("l01_hunt", 1);

  struct Row {
    bool winterOn, invadersOn;
    std::string winterKey, invadersKey, oddKey;
    bool snowOpen, admiralOpen, frigatesOpen, vanguardOpen;
  };
  // The first row has both events off while the run ids, day and stage stay set, so it proves that
  // an inactive event gives an empty key and opens nothing. The other two rows switch on one event
  // each, showing that neither opens the other's quests.
  const Row rows[] = {
      {false, false, "", "", "", false, false, false, false},
      {true, false, "w77d3", "", "", true, false, false, false},
      {false, true, "", "638000000000000000", "638000000000000000", false, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.winterKey + "/" + r.invadersKey);
    winter->eventActive = r.winterOn;
    invaders->eventActive = r.invadersOn;
    EXPECT_EQ(RaidQuests::RunKey("winter"), r.winterKey);
    EXPECT_EQ(RaidQuests::RunKey("WINTER"), r.winterKey);
    EXPECT_EQ(RaidQuests::RunKey("invaders"), r.invadersKey);
    EXPECT_EQ(RaidQuests::RunKey("pirates"), r.oddKey);  // any other value: the invaders raid
    EXPECT_EQ(RaidQuests::IsOpen(&snow), r.snowOpen);
    EXPECT_EQ(RaidQuests::IsOpen(&admiral), r.admiralOpen);  // not on today's list
    EXPECT_EQ(RaidQuests::IsOpen(&frigates), r.frigatesOpen);
    EXPECT_EQ(RaidQuests::IsOpen(&vanguard), r.vanguardOpen);  // another stage
    EXPECT_FALSE(RaidQuests::IsOpen(&odd));                    // tied to the raid, never open
    EXPECT_FALSE(RaidQuests::IsOpen(&normal));
    EXPECT_FALSE(RaidQuests::IsOpen(nullptr));
  }
}

TEST(QuestCatalogue, TheCheckRefusesWhatBreaksTheRulesNamingFileAndQuest) {
  DataWorld w;
  // A minimal good catalogue: a level test first at every level 1..14, one quest at 15.
  std::vector<QuestDefinition> good;
  // The quest for level l sits at index l - 1 and is called t followed by l. Levels 1 to 14 get
  // the level test flag and 15 does not.
  for (int l = 1; l <= 15; ++l) good.push_back(Quest("t" + std::to_string(l), l, l < 15));
  TableErrors errors;
  // The streamed errors[0] is evaluated only when the assertion fails, so an empty list is not
  // indexed on success.
  ASSERT_TRUE(QuestDatabase::Check(good, "quests.json", errors)) << errors[0];

  struct Row {
    const char* what;
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer.
    void (*change)(std::vector<QuestDefinition>&);
    const char* expect;  // a part of the first fault line
  };
  // Indexes are one below the level: q[6] is t7, and erasing begin() + 8 removes t9, leaving level
  // 9 without a quest. The experience row uses 3000000000, which is above the signed 32-bit limit
  // of 2147483647 though it fits the 64-bit amount.
  const Row rows[] = {
      {"duplicate id", [](auto& q) { q[1].questId = "t1"; }, "quests.json: t1: aynı questId"},
      {"blank id", [](auto& q) { q[2].questId = " "; }, "questId boş"},
      {"no level test at 7", [](auto& q) { q[6].isLevelTest = false; }, "quests.json: t7: seviye 7 için ilk görev"},
      {"level test not first",
       [](auto& q) {
         // Level 7 still has a level test here, but t7b is appended at the end and so comes after
         // t7 in catalogue order. The fault names t7, the quest that holds the first place.
         q[6].isLevelTest = false;
         q.push_back(Quest("t7b", 7, true));
       },
       "t7: seviye 7 için ilk görev"},
      {"second level test", [](auto& q) { q.push_back(Quest("t3b", 3, true)); }, "t3b: seviye 3 için ikinci"},
      {"level test at 15", [](auto& q) { q[14].isLevelTest = true; }, "t15: seviye 15 için seviye testi olamaz"},
      {"no quest at 9", [](auto& q) { q.erase(q.begin() + 8); }, "quests.json: seviye 9 için görev yok"},
      {"event level test", [](auto& q) { q[0].isEventQuest = true; }, "t1: seviye testi normal"},
      {"amount 0", [](auto& q) { q[0].rewards[0].amount = 0; }, "t1: rewards[0]: miktar 0"},
      {"negative amount", [](auto& q) { q[0].rewards[0].amount = -5; }, "miktar -5"},
      {"xp past 32 bits", [](auto& q) { q[0].rewards = {{QuestRewardType::QuestXp, 3000000000LL, "", ""}}; },
       "32 bitlik"},
      {"empty item id", [](auto& q) { q[0].rewards = {{QuestRewardType::Item, 1, "", ""}}; }, "rewardId boş"},
      {"unknown item", [](auto& q) { q[0].rewards = {{QuestRewardType::Item, 1, "", "no_such_item"}}; },
       "\"no_such_item\" kendi tablosunda yok"},
      {"unknown ammunition", [](auto& q) { q[0].rewards = {{QuestRewardType::Ammo, 1, "", "ammo_paper"}}; },
       "\"ammo_paper\" kendi tablosunda yok"},
      {"unknown cannon", [](auto& q) { q[0].rewards = {{QuestRewardType::Cannon, 1, "", "cannon_paper"}}; },
       "\"cannon_paper\" kendi tablosunda yok"},
      {"raid typo", [](auto& q) { q[3].raidEvent = "wintre"; }, "t4: raidEvent \"wintre\""},
      {"bad coordinate", [](auto& q) { q[0].goals = {{QuestGoalType::ReachCoord, "3/1 BF 04", 1}}; },
       "bir koordinat değil"},
      {"zero count", [](auto& q) { q[0].goals[0].requiredCount = 0; }, "requiredCount"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row changes a fresh copy, so faults do not pile up from one row to the next.
    auto list = good;
    r.change(list);
    errors.clear();
    EXPECT_FALSE(QuestDatabase::Check(list, "quests.json", errors));
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // One change can produce several fault lines; the row passes when any of them contains the
    // expected text.
    for (const auto& e : errors) found = found || e.find(r.expect) != std::string::npos;
    EXPECT_TRUE(found) << errors[0];
  }
  // Harpoon ids are checked once their table exists; ammunition ids against theirs.
  auto ammo = good;
  ammo[0].rewards = {{QuestRewardType::Ammo, 10, "", "ball"}, {QuestRewardType::Harpoon, 1, "", "harpoon_iron"}};
  errors.clear();
  EXPECT_TRUE(QuestDatabase::Check(ammo, "quests.json", errors));
}

TEST(QuestCatalogue, TheShippedCatalogueKeepsTheRulesAndCoversEveryKind) {
  DataWorld w;
  auto quests = w.Shipped();
  TableErrors errors;
  EXPECT_TRUE(QuestDatabase::Check(quests, QuestDatabase::kFile, errors)) << (errors.empty() ? "" : errors[0]);
  // Sets count distinct kinds, so comparing their sizes with the enum counts below demands that
  // each goal and reward kind is used by at least one shipped quest.
  std::set<int> goals, rewards;
  int events = 0, winter = 0, invaders = 0;
  std::set<int> stages;
  for (const auto& q : quests) {
    for (const auto& g : q.goals) goals.insert(static_cast<int>(g.goalType));
    for (const auto& r : q.rewards) rewards.insert(static_cast<int>(r.rewardType));
    events += q.IsEventQuest() ? 1 : 0;
    if (util::EqualsOrdinalIgnoreCase(q.raidEvent, "winter")) ++winter;
    if (util::EqualsOrdinalIgnoreCase(q.raidEvent, "invaders")) {
      ++invaders;
      // Stages are gathered from invaders quests alone, and at least two different ones are
      // required further down.
      stages.insert(q.raidStage);
    }
  }
  EXPECT_EQ(goals.size(), static_cast<size_t>(kQuestGoalTypeCount));
  EXPECT_EQ(rewards.size(), static_cast<size_t>(kQuestRewardTypeCount));
  EXPECT_GE(events, 3);
  EXPECT_GE(winter, 2);
  EXPECT_GE(stages.size(), 2u);

  // Every quest has its two texts in Turkish and English.
  ASSERT_TRUE(LocalizationManager::Boot(*w.world));
  auto* loc = LocalizationManager::Instance();
  for (const auto& q : quests) {
    SCOPED_TRACE(q.questId);
    // The question mark is the answer for a missing key, so a quest without an entry fails here.
    // The comparison also keeps the fallback texts in the catalogue equal to the Turkish table.
    EXPECT_EQ(loc->Get(QuestText::NameKey(q.questId), "?"), q.displayName);
    EXPECT_EQ(loc->Get(QuestText::DescriptionKey(q.questId), "?"), q.description);
  }
  loc->SetLanguage(GameLanguage::English);
  // An English name that merely repeats the Turkish one fails.
  for (const auto& q : quests) EXPECT_NE(loc->Get(QuestText::NameKey(q.questId), ""), q.displayName) << q.questId;

  // A copy without the level test of level 7 is refused with its file and the quest's id.
  auto broken = quests;
  for (auto it = broken.begin(); it != broken.end(); ++it)
    if (it->requiredLevel == 7 && it->isLevelTest) {
      // Erasing invalidates the iterator, so the loop has to be left at once.
      broken.erase(it);
      break;
    }
  errors.clear();
  EXPECT_FALSE(QuestDatabase::Check(broken, QuestDatabase::kFile, errors));
  // Exactly one fault is expected: with the test gone, l07_hunt becomes the first quest of level 7
  // and breaks only the rule about the first place. The assertion also protects the read of
  // errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "tables/quests.json: l07_hunt: seviye 7 için ilk görev seviye testi olmalı");
}

// The climb: at each level the sinkings of the best computer ship of the level's newest sea
// that reach the next threshold, with the level's normal quests done and the previous level
// test's experience carried in. The first test comes within an hour or two of play (a sinking
// about every half minute) and every level takes a little more than the one before.
TEST(QuestCatalogue, EachLevelTakesSteadilyMoreSinkingsOfItsBestShip) {
  DataWorld w;
  const auto quests = w.Shipped();
  ASSERT_TRUE(NpcShipKinds::Ensure(*w.world));
  const NpcShipKinds* kinds = NpcShipKinds::Of(*w.world);
  NpcSpawner spawner;  // only the table's reading target
  TableErrors errors;
  ASSERT_TRUE(NpcSpawner::Parse(engine::Resources::LoadText(*w.world, NpcSpawner::kFile), spawner, errors))
      << (errors.empty() ? "" : errors[0]);
  // Counts the experience rewards alone; gold, items and the rest do not move a player towards the
  // next threshold.
  auto questXp = [](const QuestDefinition& q) {
    int64_t xp = 0;
    for (const auto& r : q.rewards)
      if (r.rewardType == QuestRewardType::QuestXp) xp += r.amount;
    return xp;
  };
  double previous = 0;
  int64_t carried = 0;
  for (int level = 1; level < LevelRules::MaxLevel; ++level) {
    SCOPED_TRACE(level);
    // Takes the highest experience among the ships on layer 1 of the highest map number the level
    // may reach. Entries whose prefab has no known kind are passed over. Zero would mean no ship
    // was found, and it is refused because best is the divisor below.
    int best = 0;
    for (const auto& e : spawner.npcList)
      if (e.mapNumber == LevelRules::MaxMapNumberPerLevel[static_cast<size_t>(level - 1)] && e.mapLayer == 1)
        if (const NpcShipKind* k = kinds->Find(e.npcPrefab)) best = std::max(best, k->xp);
    ASSERT_GT(best, 0);
    // The level test is summed apart from the other quests because its experience is counted
    // towards the following level, not this one.
    int64_t fromQuests = 0, test = 0;
    for (const auto& q : quests) {
      if (q.requiredLevel != level || !q.IsNormalQuest()) continue;
      (q.isLevelTest ? test : fromQuests) += questXp(q);
    }
    // Thresholds are cumulative, so the distance to cover is the difference between two
    // neighbours; level 1 starts from zero.
    const int64_t gap = LevelRules::RequiredXpFor(level) - (level > 1 ? LevelRules::RequiredXpFor(level - 1) : 0);
    // With a gap of 10000, 500 carried in, 1500 from quests and a best ship worth 50, this gives
    // 8000 / 50 = 160 sinkings. The cast makes the division keep its fraction, which the ratios
    // below need.
    const double sinkings = static_cast<double>(gap - carried - fromQuests) / best;
    std::printf("level %2d: %6.1f sinkings of %d xp, %lld from quests\n", level, sinkings, best,
                static_cast<long long>(fromQuests));
    // Level 1 has nothing before it to compare with, so it gets absolute limits: 120 to 240
    // sinkings at half a minute each are one to two hours. This branch also keeps the initial zero
    // in previous from being a divisor.
    if (level == 1) {
      EXPECT_EQ(fromQuests + test, 1800) << "the first level's quests";
      EXPECT_GE(sinkings, 120);
      EXPECT_LE(sinkings, 240);
    } else {
      // Each later level must take 5 to 25 percent more than the one before; after 160 sinkings
      // the next level has to land between 168 and 200.
      EXPECT_GE(sinkings / previous, 1.05);
      EXPECT_LE(sinkings / previous, 1.25);
    }
    previous = sinkings;
    carried = test;
  }
}

TEST(QuestCatalogue, CoordinateGoalsLieOnTheWaterOfTheAuthoredMaps) {
  // The tables stay unloaded because the goals are only parsed here, not run through the catalogue
  // check.
  DataWorld w(false);
  ASSERT_TRUE(EnsureWorldMaps(*w.world));
  w.world->Step(1.0 / 60);
  // The land test answers: the middle of the first island of 1/1 is land.
  OnlineSeaMap* first = MapGridLayout::Instance()->GetMap(1, 1);
  ASSERT_NE(first, nullptr);
  // Known land must answer as blocked first. Without this, a land test that said no everywhere
  // would let the water checks below pass for nothing.
  ASSERT_TRUE(WorldBlocker::IsBlocked(first->MapBounds().min().xy() + engine::Vec2{26.5f, 57.0f}));
  int checked = 0;
  for (const auto& q : w.Shipped())
    for (const auto& g : q.goals) {
      if (g.goalType != QuestGoalType::ReachCoord) continue;
      SCOPED_TRACE(q.questId + " " + g.targetName);
      auto c = QuestCoord::Parse(g.targetName);
      // Stops the test before the empty result is dereferenced.
      ASSERT_TRUE(c);
      OnlineSeaMap* map = MapGridLayout::Instance()->GetMap(c->mapNumber, c->mapLayer);
      ASSERT_NE(map, nullptr);
      // The probed point lies half a cell to the right of the column's x and half a cell below the
      // row's y, standing for the middle of the cell.
      const float x = map->GetWorldXForColumn(c->column) + map->grid.cellWidth / 2;
      const float y = map->GetWorldYForRowIndex(OnlineSeaMap::RowToIndex(c->row)) - map->grid.cellHeight / 2;
      EXPECT_TRUE(map->MapBounds().Contains2D({x, y}));
      EXPECT_FALSE(WorldBlocker::IsBlocked({x, y}, 2.0f));
      ++checked;
    }
  // Guards against passing without having looked at anything, as would happen if parsing failed
  // and returned no quests.
  EXPECT_GE(checked, 15);
}

TEST(QuestCatalogue, CoordinateTextsParse) {
  struct Row {
    const char* text;
    bool ok;
    int map, layer, column;
    const char* row;
  };
  // The form is map, slash, layer, colon, row letters, then column. Extra spaces around the parts
  // are accepted and a leading zero is dropped, so 04 reads as 4. A missing colon, layer or
  // column, a column that is not a number, or an empty text gives no value.
  const Row rows[] = {
      {"3/1:BF 04", true, 3, 1, 4, "BF"},   {" 1/2 :  AA   7 ", true, 1, 2, 7, "AA"},
      {"3/1 BF 04", false, 0, 0, 0, ""},    {"3:BF 04", false, 0, 0, 0, ""},
      {"3/1:BF", false, 0, 0, 0, ""},       {"3/1:BF x", false, 0, 0, 0, ""},
      {"", false, 0, 0, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    auto c = QuestCoord::Parse(r.text);
    ASSERT_EQ(c.has_value(), r.ok);
    // A refused text has no fields to compare, and reading them would dereference an empty
    // optional.
    if (!r.ok) continue;
    EXPECT_EQ(c->mapNumber, r.map);
    EXPECT_EQ(c->mapLayer, r.layer);
    EXPECT_EQ(c->column, r.column);
    EXPECT_EQ(c->row, r.row);
  }
}

TEST(QuestCatalogue, TheStartUpRefusesABrokenCatalogueFile) {
  test::TempDir dir;
  // The quest has an id and a level but an empty goal list, which is the fault the log line below
  // names. The file is in place before the world that reads it is made.
  test::WriteText(dir / "tables/quests.json", R"({"quests":[{"questId":"a","requiredLevel":1,"goals":[]}]})");
  engine::WorldOptions o;
  o.batchMode = true;
  o.dataPath = dir.path();
  engine::World w(o);
  // Capture is switched on before Ensure so that its message can be found afterwards.
  w.EnableLogCapture(true);
  EXPECT_FALSE(QuestDatabase::Ensure(w));
  EXPECT_TRUE(w.LogContains("[QuestDatabase] tables/quests.json: a: hedefi yok"));
  // Ensure was given the world directly, but Instance() takes no argument and needs a current one.
  // A null result shows that the refused file left no catalogue installed.
  engine::World::Scope s(w);
  EXPECT_EQ(QuestDatabase::Instance(), nullptr);
}

}  // namespace
}  // namespace tdw
