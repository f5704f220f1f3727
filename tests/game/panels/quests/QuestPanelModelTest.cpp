// The quest window's list and lines, the tracker's measures and the daily tab's row height,
// short amounts and renewal timer, as tables (no localisation manager: the Turkish texts).
#include <gtest/gtest.h>

#include <chrono>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/quests/QuestPanelModel.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// The event flag and the raid key are separate inputs: the winter quests here set both, while the
// invaders quests set the key alone. The tests rely on this to show which of the two decides.
std::shared_ptr<const QuestDefinition> Q(std::string id, int level, bool test = false, bool event = false,
                                         std::string raid = {}) {
  auto q = std::make_shared<QuestDefinition>();
  q->questId = std::move(id);
  q->requiredLevel = level;
  q->isLevelTest = test;
  q->isEventQuest = event;
  q->raidEvent = std::move(raid);
  return q;
}

// The rows are plain pointers, so the definitions must outlive the result. Each is read without a
// null check: the null entry in the catalogue below must never reach the rows.
std::vector<std::string> Ids(const QuestListResult& r) {
  std::vector<std::string> out;
  for (const QuestDefinition* q : r.rows) out.push_back(q->questId);
  return out;
}

TEST(QuestPanelModel, TheListOfEachMode) {
  const std::vector<std::shared_ptr<const QuestDefinition>> catalogue = {
      Q("n3a", 3), Q("n3done", 3), Q("t3", 3, true), Q("n2", 2),  Q("e3", 3, false, true),
      nullptr,     Q("r1", 3, false, false, "invaders"), Q("w1", 3, false, true, "Winter"), Q("r2", 4, false, false, "INVADERS"),
  };
  struct Case {
    const char* name;
    // Empty means the ordinary level list; a value switches to that event's raid list.
    std::optional<std::string> raid;
    int64_t xp;
    std::vector<std::string> events, active;
    std::vector<std::string> done;
    std::vector<std::string> open;
    std::vector<std::string> want;
    // Stays false in the level list; true when a raid list comes out without rows, whether its
    // quests are done or closed.
    bool wantEmpty;
  };
  // In the first case n3done is done, t3 lacks its XP and n2 is below level 3, so n2 appears
  // solely because it is running. In the second, 10000 XP equals the threshold, which is enough.
  // The raid cases list r2 although it needs level 4: there the event key, compared without regard
  // to case, and the open check decide, not the player's level.
  const Case cases[] = {
      {"level quests, then today's events, then running ones", {}, 0, {"e3"}, {"n2"}, {"n3done"}, {}, {"n3a", "e3", "n2"}, false},
      {"the level test once the threshold is reached", {}, 10000, {"e3"}, {}, {"n3done"}, {}, {"n3a", "t3", "e3"}, false},
      {"each once, unknown ids skipped", {}, 0, {"e3", "nope", "e3"}, {"n3a", "e3", "gone"}, {}, {}, {"n3a", "n3done", "e3"}, false},
      {"a done event quest is not listed", {}, 0, {"e3"}, {}, {"e3"}, {}, {"n3a", "n3done"}, false},
      {"raid mode: the open quests of its event, any case", "Invaders", 0, {"e3"}, {"n3a"}, {}, {"r1", "r2", "w1"}, {"r1", "r2"}, false},
      {"raid mode: a closed quest is not listed", "invaders", 0, {}, {}, {}, {"r2"}, {"r2"}, false},
      {"raid mode: everything done", "invaders", 0, {}, {}, {"r1", "r2"}, {"r1", "r2"}, {}, true},
      {"winter mode outside the event", "winter", 0, {}, {}, {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestListInputs in;
    in.catalogue = catalogue;
    in.raidMode = c.raid;
    in.level = 3;
    in.questXp = c.xp;
    in.requiredXp = 10000;
    in.todaysEventIds = c.events;
    in.activeIds = c.active;
    // Both callbacks hold the current case by reference, so the inputs must not be used after this
    // pass of the loop.
    in.doneForList = [&](const QuestDefinition& q) {
      return std::find(c.done.begin(), c.done.end(), q.questId) != c.done.end();
    };
    in.raidOpen = [&](const QuestDefinition& q) {
      return std::find(c.open.begin(), c.open.end(), q.questId) != c.open.end();
    };
    const QuestListResult r = QuestPanelModel::List(in);
    EXPECT_EQ(Ids(r), c.want);
    EXPECT_EQ(r.raidListEmpty, c.wantEmpty);
  }
}

TEST(QuestPanelModel, GoalLinesOfEveryAction) {
  struct Case {
    QuestGoalType type;
    const char* target;
    int32_t required;
    int64_t current;
    // Replaces the leading dash once the current count reaches the required one: 10/10 shows the
    // mark, 3/10 keeps the dash.
    const char* mark;
    const char* want;
  };
  using T = QuestGoalType;
  // A player goal ignores its target. A coordinate target splits at the colons into map and cell,
  // and a third part such as "north" is dropped; without a colon the whole target is the cell and
  // the wording changes.
  const Case cases[] = {
      {T::KillNPC, "Korsan Brigi", 2500, 1200, "V", "- Korsan Brigi batır (1.200/2.500)"},
      {T::KillNPC, "Korsan Brigi", 2500, 2500, "V", "V Korsan Brigi batır (2.500/2.500)"},
      {T::KillMonster, "Kraken", 3, 1, "V", "- Kraken öldür (1/3)"},
      {T::KillPlayer, "ignored", 2, 2, "V", "V Oyuncu batır (2/2)"},
      {T::CollectGlitter, "", 5, 0, "V", "- Pırıltı topla (0/5)"},
      {T::OpenChest, "", 10, 10, "✓", "✓ Sandık aç (10/10)"},
      {T::OpenChest, "", 10, 3, "✓", "- Sandık aç (3/10)"},
      {T::ReachCoord, "1/2:BF 04", 1, 0, "V", "- Harita 1/2 - BF 04 noktasına git (0/1)"},
      {T::ReachCoord, "1/2:BF 04:north", 1, 1, "V", "V Harita 1/2 - BF 04 noktasına git (1/1)"},
      {T::ReachCoord, "BF 04", 1, 0, "V", "- Koordinata git: BF 04 (0/1)"},
      {T::DamageNPC, "Hayalet Kalyon", 1000000, 12500, "V", "- Hayalet Kalyon gemisine hasar ver (12.500/1.000.000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    QuestGoal g{c.type, c.target, c.required};
    EXPECT_EQ(QuestPanelModel::GoalLine(g, c.current, c.mark), c.want);
  }
}

TEST(QuestPanelModel, LevelLabelsAndEmptyRaidTexts) {
  // Winter keeps its fixed word even though a name is passed and the quest is also an event quest.
  // An invaders quest prefers the passed name and falls back to its own word.
  EXPECT_EQ(QuestPanelModel::LevelLabel(*Q("w", 1, false, true, "WINTER"), "Buz Devi"), "Kış");
  EXPECT_EQ(QuestPanelModel::LevelLabel(*Q("r", 1, false, false, "invaders"), "Kara Armada"), "Kara Armada");
  EXPECT_EQ(QuestPanelModel::LevelLabel(*Q("r", 1, false, false, "invaders"), std::nullopt), "İstilacılar");
  EXPECT_EQ(QuestPanelModel::LevelLabel(*Q("e", 4, false, true), std::nullopt), "Etkinlik");
  EXPECT_EQ(QuestPanelModel::LevelLabel(*Q("n", 7), std::nullopt), "Seviye 7");

  struct Case {
    const char* key;
    bool winter, invaders;
    const char* want;
  };
  // The key chooses which flag counts: "winter" ignores a running invasion, and the unknown key
  // follows the invaders flag. A running event with nothing to list means all done; otherwise it
  // is inactive.
  const Case cases[] = {
      {"Winter", true, false, "WINTER_QUESTS_ALL_DONE"}, {"winter", false, true, "WINTER_NOT_ACTIVE"},
      {"invaders", false, true, "RAID_QUESTS_ALL_DONE"}, {"invaders", true, false, "RAID_QUESTS_INACTIVE"},
      {"other", false, true, "RAID_QUESTS_ALL_DONE"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuestPanelModel::RaidEmptyText(c.key, c.winter, c.invaders).key, c.want) << c.key;
  EXPECT_EQ(QuestPanelModel::RaidEmptyText("winter", false, false).fallback, "Kış Etkinliği şu an aktif değil.");
}

TEST(QuestTrackerLayout, MeasuresFromTheirParts) {
  using Lt = QuestTrackerLayout;
  EXPECT_EQ(Lt::Panel(Lt::Content({})), 120) << "no blocks: 30 + 70 + 20";
  struct Row {
    std::optional<float> preferred;
    float want;
  };
  // A row is its text's preferred height plus 2, but at least 20: 18 gives 20, 19 gives 21. No
  // measured height also gives 20.
  for (const Row& r : {Row{std::nullopt, 20}, Row{14, 20}, Row{18, 20}, Row{19, 21}, Row{36, 38}})
    EXPECT_EQ(Lt::GoalRow(r.preferred), r.want);
  const float oneLine[] = {20, 20}, wrapped[] = {38, 20};
  // True adds 26 to the sum of the rows: 20 + 20 + 26 = 66, and with a wrapped row 38 + 20 + 26 =
  // 84.
  EXPECT_EQ(Lt::Block(true, oneLine), 66);
  EXPECT_EQ(Lt::Block(true, wrapped), 84);
  EXPECT_EQ(Lt::Block(false, oneLine), 40);
  const float blocks[] = {66, 84};
  // The gap of 14 stands between blocks, not after the last one.
  EXPECT_EQ(Lt::Content(blocks), 66 + 14 + 84);
  EXPECT_EQ(Lt::Panel(Lt::Content(blocks)), 164 + 90);
  EXPECT_EQ(Lt::Panel(10), 120) << "content below 30 counts as 30";
  EXPECT_EQ(Lt::TextWidth(320), 276);
  struct Resize {
    float current, wanted;
    bool want;
  };
  // Differences below half a unit are ignored in both directions, while exactly 0.5 resizes.
  for (const Resize& r : {Resize{120, 120.4f, false}, Resize{120, 119.6f, false}, Resize{120, 120.5f, true},
                          Resize{186, 120, true}})
    EXPECT_EQ(Lt::Resizes(r.current, r.wanted), r.want) << r.current << " -> " << r.wanted;
}

TEST(DailyMissionsModel, RowHeightsAmountsAndTheRenewalTimer) {
  struct H {
    int n;
    float want;
  };
  // Up to five rows keep the full 64; from six on they shrink.
  for (const H& h : {H{1, 64}, H{5, 64}, H{6, 58}, H{8, 42}}) EXPECT_FLOAT_EQ(DailyMissionsModel::RowHeight(h.n), h.want) << h.n;

  struct A {
    int64_t amount;
    const char* want;
  };
  // Amounts below 10000 are written in full. Above that one decimal is cut, not rounded, and a
  // zero decimal is dropped: 12590 gives 12.5K, and 999999 stays 999.9K instead of becoming 1000K.
  for (const A& a : {A{0, "0"}, A{950, "950"}, A{9999, "9.999"}, A{10000, "10K"}, A{12500, "12.5K"}, A{12590, "12.5K"},
                     A{999999, "999.9K"}, A{1000000, "1M"}, A{2750000, "2.7M"}})
    EXPECT_EQ(DailyMissionsModel::ShortAmount(a.amount), a.want) << a.amount;

  using namespace std::chrono;
  const sys_days day = year{2026} / 12 / 29;
  struct T {
    sys_seconds now;
    int hour, minute;
    DailyMissionsModel::HoursMinutes want;
  };
  // At the renewal minute itself the count starts again at 24:00. Seconds are cut: 30 s later
  // 23:59:30 remain, shown as 23:59. From 23:10 the wait crosses midnight, 50 minutes plus 9
  // hours.
  const T times[] = {
      {day + 8h + 59min, 9, 0, {0, 1}},
      {day + 9h, 9, 0, {24, 0}},
      {day + 9h + 30s, 9, 0, {23, 59}},
      {day + 23h + 10min, 9, 0, {9, 50}},
      {day + 21h, 21, 30, {0, 30}},
  };
  for (const T& t : times) {
    SCOPED_TRACE(t.now.time_since_epoch().count());
    EXPECT_EQ(DailyMissionsModel::TimeToNextDay(t.now, t.hour, t.minute), t.want);
  }
}

// The shipped table in both of its written languages, through the manager the program boots.
TEST(QuestPanelModel, GoalLinesReadTheShippedTableInTurkishAndEnglish) {
  // Declared before the world, so it is destroyed after it and the data path stays valid for the
  // world's whole life.
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World world(o);
  ASSERT_TRUE(LocalizationManager::Boot(world));
  engine::World::Scope scope(world);
  struct Row {
    GameLanguage lang;
    QuestGoal goal;
    const char* want;
  };
  // The Turkish row matches the text expected without a manager. In English the thousands
  // separator changes too, from 2.500 to 2,500.
  const Row rows[] = {
      {GameLanguage::Turkish, {QuestGoalType::ReachCoord, "1/2:BF 04", 1}, "- Harita 1/2 - BF 04 noktasına git (0/1)"},
      {GameLanguage::English, {QuestGoalType::ReachCoord, "1/2:BF 04", 1}, "- Sail to BF 04 on map 1/2 (0/1)"},
      {GameLanguage::English, {QuestGoalType::KillNPC, "Korsan Brigi", 2500}, "- Sink Korsan Brigi (0/2,500)"},
      {GameLanguage::English, {QuestGoalType::OpenChest, "", 1}, "- Open chests (0/1)"},
  };
  for (const Row& r : rows) {
    // The language must be set before the line is built, since GoalLine takes no language of its
    // own.
    LocalizationManager::Instance()->SetLanguage(r.lang);
    EXPECT_EQ(QuestPanelModel::GoalLine(r.goal, 0, "V"), r.want);
  }
  // The loop's last row left English selected. The fallback "?" must not appear, and the
  // placeholder comes back unfilled.
  EXPECT_EQ(LocalizationManager::Text("DAILY_MISSIONS_RESET", "?"), "Renews in: {0}");
}

}  // namespace
}  // namespace tdw
