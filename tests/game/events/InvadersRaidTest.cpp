// The invaders raid on a server of the real module list with its shipped stage ships and
// wreck, on the world's UTC clock: the hourly and per-stage rounds, the pause around the daily
// restart, the raid's own end, the run key and quest rule, the state file and the round's maps.
#include "game/events/InvadersRaidEventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "support/PlayerWorld.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using test::Part;

constexpr int64_t kHour = 3600;
// The count is in whole seconds since the Unix epoch, so the times below are built by adding
// seconds to kDay0.
util::SysTime Utc(int64_t unix) { return util::SysTime(std::chrono::seconds(unix)); }
// Midnight UTC of the test worlds' first day (their clock starts at 08:00).
constexpr int64_t kDay0 = test::PlayerWorld::kStartUnix - 8 * kHour;

// Collects what one client is told during a test. The lambdas that Scene installs write through
// this, so the object has to stay at the same address once the client has been added.
struct RaidHeard {
  std::vector<std::string> notices;
  std::vector<InvadersSpotted> rounds;
  std::vector<ViewSubscription> subs;
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& e) { notices.push_back(e.text); }));
      subs.push_back(ViewEvent<InvadersSpotted>::Subscribe(cw, [this](const InvadersSpotted& e) { rounds.push_back(e); }));
    };
  }
};

// Drives the manager by hand. Tick sets the clock and calls ServerTick directly without running a
// world frame, so a test must still call Sync or a step before it looks at what a client received.
struct Raid {
  test::PlayerWorld& w;
  InvadersRaidEventManager* m;
  explicit Raid(test::PlayerWorld& world) : w(world) {
    engine::World::Scope s(w.world());
    // The instance is looked up inside the server world's scope and may come back null, which the
    // first test asserts against before using it.
    m = InvadersRaidEventManager::Instance();
  }
  // Moves the clock and nothing else: stages and rounds react at the next tick, or at a
  // ServerSetActive that reads the new time.
  void At(int64_t unix) { w.world().utc().SetFixedUnixSeconds(unix); }
  void Tick(int64_t unix) {
    engine::World::Scope s(w.world());
    At(unix);
    m->ServerTick();
  }
  // The maps of the round's living ships, and their names.
  std::vector<MapId> Maps() {
    // Kept as a list in ship order with duplicates, so a test can compare its size with that of a
    // set to prove the maps differ.
    std::vector<MapId> out;
    for (const auto& h : m->LiveShips()) {
      auto* loc = h->GetComponent<MapLocationOnline>();
      out.push_back({loc->mapNumber.Value(), loc->mapLayer.Value()});
    }
    return out;
  }
  // A set, so three ships of one stage collapse into a single name, and a leftover ship of another
  // stage would show up as a second entry.
  std::set<std::string> Names() {
    std::set<std::string> out;
    for (const auto& h : m->LiveShips()) out.insert(h->npcName.Value());
    return out;
  }
};

// The raid is switched on at 14:20, off the full hour, so hourly rounds and the stage change, due
// 24 hours later at 14:20, fall at different moments and can be told apart.
TEST(InvadersRaid, RoundsComeEveryFullHourAndAtEachNewStage) {
  test::PlayerWorld w;
  RaidHeard heard;
  auto& client = w.AddClient(101, heard.Scene());
  Raid raid(w);
  ASSERT_NE(raid.m, nullptr) << "the server's events module places the manager";
  {
    engine::World::Scope s(w.world());
    raid.At(kDay0 + 14 * kHour + 20 * 60);
    raid.m->ServerSetActive(true);
  }
  w.Step(2);  // switched on, the next frame ticks
  std::vector<MapId> first = raid.Maps();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(std::set<MapId>(first.begin(), first.end()).size(), 3u) << "three different maps";
  for (const MapId& m : first) EXPECT_GE(raid.m->Block().IndexOf(m), 0) << m.Label();
  EXPECT_EQ(raid.Names(), std::set<std::string>{"İstilacı Öncü"});
  // Kept for its address alone: the same pointer later means the round was not replaced, a
  // different one means new ships were placed.
  const NpcIdentityOnline* firstShip = raid.m->LiveShips()[0].Get();
  EXPECT_EQ(raid.m->wrecks.Count(), 20u) << "the wreck tick's budget";

  raid.Tick(kDay0 + 14 * kHour + 59 * 60);
  EXPECT_EQ(raid.m->LiveShips()[0].Get(), firstShip) << "the same hour: no round";
  EXPECT_EQ(raid.m->wrecks.Count(), 40u);
  raid.Tick(kDay0 + 15 * kHour);
  ASSERT_EQ(raid.m->LiveShips().size(), 3u);
  EXPECT_NE(raid.m->LiveShips()[0].Get(), firstShip) << "a new round at the full hour";
  // Runs from 16:00 to 13:00 the next day, 22 ticks. At 20 wrecks a tick the count would pass 160
  // after a few of them, so the check below shows the cap holding. The last tick is 22 h 40 min
  // after the start, still in stage 0.
  for (int64_t hour = 16; hour < 24 + 14; ++hour) raid.Tick(kDay0 + hour * kHour);
  EXPECT_EQ(raid.m->wrecks.Count(), 160u) << "ten wrecks on each of the 16 maps";
  // 23 h 50 min after the start. This tick also uses up the round of the 14 o'clock hour, so the
  // new ships ten minutes later can come from the stage change alone.
  raid.Tick(kDay0 + (24 + 14) * kHour + 10 * 60);
  EXPECT_EQ(raid.m->currentStage.Value(), 0);
  const NpcIdentityOnline* beforeStage = raid.m->LiveShips()[0].Get();
  // Exactly 24 hours after the switch-on: the boundary already belongs to the new stage.
  raid.Tick(kDay0 + (24 + 14) * kHour + 20 * 60);
  EXPECT_EQ(raid.m->currentStage.Value(), 1);
  ASSERT_EQ(raid.m->LiveShips().size(), 3u);
  EXPECT_NE(raid.m->LiveShips()[0].Get(), beforeStage) << "the new stage's round, within the same hour";
  EXPECT_EQ(raid.Names(), std::set<std::string>{"İstilacı Fırkateyn"});
  w.Sync();
  ASSERT_FALSE(heard.rounds.empty());
  EXPECT_EQ(heard.rounds.back().shipName, "İstilacı Fırkateyn");
  EXPECT_EQ(util::Split(heard.rounds.back().mapList, ',').size(), 3u);
  const auto* seen = test::On<InvadersRaidEventManager>(client, &raid.m->gameObject());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->currentStage.Value(), 1) << "the stage reaches the client";
}

// With the daily restart at 09:00 no round starts from 08:50 to 09:00:10; the wrecks still come.
TEST(InvadersRaid, NoRoundStartsAroundTheDailyRestart) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, test::PlayerWorld::WithDailyRestart);
  Raid raid(w);
  {
    engine::World::Scope s(w.world());
    // The switch-on itself falls inside the pause, so it must not bring out ships either.
    raid.At(kDay0 + 8 * kHour + 55 * 60);
    raid.m->ServerSetActive(true);
  }
  // The counts expected after the tick at that time. Rows build on each other, since the manager
  // keeps its wrecks between them: 20 more per tick.
  struct Row {
    int64_t at;
    size_t ships, wrecks;
  };
  // The pause still holds at 09:00:09 and is over at 09:00:10. The round then comes at once,
  // although the full hour has passed, instead of waiting for 10:00.
  for (const Row& r : std::vector<Row>{{kDay0 + 8 * kHour + 55 * 60, 0, 20},
                                       {kDay0 + 9 * kHour, 0, 40},
                                       {kDay0 + 9 * kHour + 9, 0, 60},
                                       {kDay0 + 9 * kHour + 10, 3, 80}}) {
    SCOPED_TRACE(util::FormatUtc(Utc(r.at), "HH:mm:ss"));
    raid.Tick(r.at);
    EXPECT_EQ(raid.m->LiveShips().size(), r.ships);
    EXPECT_EQ(raid.m->wrecks.Count(), r.wrecks);
  }
}

// Three stages: the first tick 72 h after the switch-on ends the raid, removes its ships and
// wrecks, keeps the start with the flag "0" and tells every client; a new switch-on is a new run.
TEST(InvadersRaid, TheRaidEndsByItselfAfterItsLastStage) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);  // with the shipped event spawners
  RaidHeard heard;
  w.AddClient(103, heard.Scene());
  Raid raid(w);
  EXPECT_EQ(InvadersRaidEventManager::RaidRunKey(), "");
  const int64_t start = kDay0 + 10 * kHour;
  {
    engine::World::Scope s(w.world());
    raid.At(start);
    raid.m->ServerSetActive(true);
  }
  // Counts the spawners that carry the raid's event key, as a pair of those switched on and all of
  // them.
  const auto glitterOn = [&] {
    engine::World::Scope s(w.world());
    int on = 0, all = 0;
    for (auto* g : w.world().FindObjectsOfType<GlitterSpawnerOnline>(true))
      if (g->eventKey == InvadersRaidEventManager::GlitterEventKey) ++all, on += g->spawningEnabled;
    return std::pair{on, all};
  };
  // Without this check the comparison below would also hold as 0 == 0 if there were no such
  // spawner.
  ASSERT_GT(glitterOn().second, 0) << "the shipped raid glitter spawner";
  EXPECT_EQ(glitterOn().first, glitterOn().second) << "switched on with the raid";
  // Read while the raid runs, because the key is empty once it has ended. It is the start time in
  // ticks, and the later checks compare the state file and the next run with it.
  const std::string runKey = [&] {
    engine::World::Scope s(w.world());
    return InvadersRaidEventManager::RaidRunKey();
  }();
  EXPECT_EQ(runKey, std::to_string(util::ToTicks(Utc(start))));
  // No tick has run yet, so the switch-on itself writes the file: the active flag, a semicolon,
  // then the start ticks.
  const std::string stored = w.ReadData("invaders/invaders_state.txt");
  EXPECT_EQ(stored, "1;" + runKey);
  // One second before the end. The clock jumps here straight from the start, past all of stage 1,
  // so the stage must follow from the elapsed time and not from counting ticks: 71:59:59 at 24
  // hours a stage gives index 2.
  raid.Tick(start + 72 * kHour - 1);
  EXPECT_EQ(raid.m->currentStage.Value(), 2);
  EXPECT_EQ(raid.Names(), std::set<std::string>{"İstilacı Amiral"});
  EXPECT_GT(raid.m->wrecks.Count(), 0u);
  raid.Tick(start + 72 * kHour);
  EXPECT_FALSE(raid.m->eventActive.Value());
  EXPECT_TRUE(raid.m->LiveShips().empty());
  EXPECT_EQ(raid.m->wrecks.Count(), 0u);
  EXPECT_EQ(w.ReadData("invaders/invaders_state.txt"), "0;" + runKey);
  EXPECT_EQ(glitterOn().first, 0) << "switched off with the raid's end";
  w.StepSeconds(1.0);
  {
    engine::World::Scope s(w.world());
    // Searches the whole world by name prefix instead of asking LiveShips, so a ship dropped from
    // the manager's list but left sailing would still be found.
    int left = 0;
    for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>())
      left += !npc->Destroyed() && npc->npcName.Value().starts_with("İstilacı");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(InvadersRaidEventManager::RaidRunKey(), "");
  }
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(), "İstilacılar Baskını sona erdi!");
  {
    engine::World::Scope s(w.world());
    // The start is taken afresh: measured from the old one, 80 hours would already lie past the
    // last stage, yet the stage is 0 again.
    raid.At(start + 80 * kHour);
    raid.m->ServerSetActive(true);
    EXPECT_NE(InvadersRaidEventManager::RaidRunKey(), runKey) << "a new run";
    EXPECT_EQ(raid.m->currentStage.Value(), 0);
  }
}

TEST(InvadersRaid, TheQuestRuleTheStateFileAndTheRoundsMaps) {
  test::PlayerWorld w;
  RaidHeard heard;
  w.AddClient(104, heard.Scene());
  Raid raid(w);
  engine::World::Scope s(w.world());
  raid.At(kDay0 + 12 * kHour);
  const int64_t now = util::ToTicks(Utc(kDay0 + 12 * kHour));
  // A tick is 100 ns, so an hour is 3600 times 10,000,000 ticks.
  constexpr int64_t kTicksPerHour = 36'000'000'000LL;

  // The state file's text.
  struct FileRow {
    // taken is the expected return of ApplyStateText; on, start and stage are the fields expected
    // after it.
    std::string text;
    bool taken, on;
    int64_t start;
    int stage;
  };
  // At 24 hours a stage, a start 25 hours ago gives stage 1 and one 50 hours ago stage 2, even
  // with the flag "0". Blanks and a line end around the numbers are accepted. A text without a
  // semicolon or with a start that is no number is refused and leaves the fields as they were.
  const std::vector<FileRow> files{
      {"1;" + std::to_string(now - 25 * kTicksPerHour), true, true, now - 25 * kTicksPerHour, 1},
      {" 0;" + std::to_string(now - 50 * kTicksPerHour) + "\n", true, false, now - 50 * kTicksPerHour, 2},
      {"1; 12 ", true, true, 12, 0},  // a start long before the first template's day: a big stage
      {"1;soon", false, false, 0, 0},
      {"1", false, false, 0, 0},
      {"", false, false, 0, 0},
  };
  for (const FileRow& f : files) {
    SCOPED_TRACE(f.text);
    // Reset for each row, so the zeros expected after a refused text are not hidden by values from
    // the row before.
    raid.m->eventActive = false;
    raid.m->startTicksUtc = 0;
    raid.m->currentStage = 0;
    EXPECT_EQ(raid.m->ApplyStateText(f.text), f.taken);
    EXPECT_EQ(raid.m->eventActive.Value(), f.on);
    EXPECT_EQ(raid.m->startTicksUtc, f.start);
    if (f.start != 12) {
      EXPECT_EQ(raid.m->currentStage.Value(), f.stage);
    }
  }

  // Stage names, and the shipped raid quests open per stage.
  EXPECT_EQ(raid.m->StageShipName(-1), "?");
  EXPECT_EQ(raid.m->StageShipName(3), "?");
  EXPECT_EQ(raid.m->StageShipName(1), "İstilacı Fırkateyn");
  const auto* db = QuestDatabase::Instance();
  ASSERT_NE(db, nullptr);
  const QuestDefinition* byStage[] = {db->GetQuest("invaders_vanguard"), db->GetQuest("invaders_frigates"),
                                      db->GetQuest("invaders_admiral")};
  for (const auto* q : byStage) ASSERT_NE(q, nullptr);
  raid.m->ServerSetActive(true);
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    // Set directly; no tick runs inside the loop, so the stage is not worked out again from the
    // clock.
    raid.m->currentStage = stage;
    for (int q = 0; q < 3; ++q) EXPECT_EQ(InvadersRaidEventManager::IsRaidQuestOpen(*byStage[q]), q == stage);
  }
  raid.m->currentStage = 1;
  // A copy, since the database's definition is const. The upper-case key must still match, so the
  // comparison ignores case.
  QuestDefinition upper = *byStage[1];
  upper.raidEvent = "INVADERS";
  EXPECT_TRUE(InvadersRaidEventManager::IsRaidQuestOpen(upper));
  raid.m->ServerSetActive(false);
  EXPECT_FALSE(InvadersRaidEventManager::IsRaidQuestOpen(*byStage[0]));

  // A block of fewer maps than ships places one a map; the announcement sorts its maps as texts.
  raid.m->ServerSetActive(true);
  // The block shrinks to one map number, which leaves two maps, one per layer, for three ships.
  raid.m->mapNumberFrom = 1;
  raid.m->mapNumberTo = 1;
  EXPECT_EQ(raid.m->ServerStartRound(0, "test").size(), 2u) << "1/1 and 1/2";
  raid.m->mapNumberFrom = 2;
  raid.m->mapNumberTo = 10;
  raid.m->mapLayerTo = 1;
  // Numbers 2 to 10 on layer 1 are nine maps, and nine ships fill them all, so the announced list
  // is the same whichever order the maps are drawn in. Sorted as text, "10/1" comes before "2/1".
  raid.m->shipCount = 9;
  EXPECT_EQ(raid.m->ServerStartRound(0, "test").size(), 9u);
  w.Sync();
  ASSERT_FALSE(heard.rounds.empty());
  EXPECT_EQ(heard.rounds.back().mapList, "10/1, 2/1, 3/1, 4/1, 5/1, 6/1, 7/1, 8/1, 9/1");

  // Without stage templates a switched-on raid ends on its first tick, announcing it.
  raid.m->stageShipPrefabs.clear();
  // With no templates there are no stages, so the raid counts as past its last one however little
  // time has gone by.
  raid.m->ServerTick();
  EXPECT_FALSE(raid.m->eventActive.Value());
  EXPECT_TRUE(raid.m->LiveShips().empty());
  w.Sync();
  EXPECT_EQ(heard.notices.back(), "İstilacılar Baskını sona erdi!");
}

}  // namespace
}  // namespace tdw
