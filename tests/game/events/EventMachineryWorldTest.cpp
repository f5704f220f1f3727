// The event machinery on a server of the real module list with clients on the real "Player"
// template: the calendar's expiry through the staff switch, the gain boosts on the clients'
// buff rows, the day's event quests across restarts, the roaming ships' rounds and the
// switchboard's start-up report and staff toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/admin/AdminEvents.h"
#include "game/common/AtomicFileUtility.h"
#include "game/events/EventCalendar.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventQuestManager.h"
#include "game/events/EventsModule.h"
#include "game/panels/HudRigs.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/events/ServerEventSwitches.h"
#include "game/events/view/EventBoostIcons.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/maps/MapLocationOnline.h"
#include "game/network/ServerBoot.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkClient.h"
#include "game/panels/common/TooltipUI.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// A state file as the game left it: what waits for the background writer lands first.
std::string OnDisk(const std::filesystem::path& file) {
  AtomicFileUtility::FlushPendingWrites(15000);
  return test::ReadText(file);
}

using namespace std::chrono;

bool Logged(const engine::World& w, std::string_view text) {
  return std::any_of(w.CapturedLogs().begin(), w.CapturedLogs().end(),
                     [&](const engine::LogEntry& e) { return e.message.find(text) != std::string::npos; });
}
// Counts log entries, not occurrences: an entry that holds the text twice still adds one.
int CountLogged(const engine::World& w, std::string_view text) {
  return static_cast<int>(std::count_if(w.CapturedLogs().begin(), w.CapturedLogs().end(), [&](const engine::LogEntry& e) {
    return e.message.find(text) != std::string::npos;
  }));
}

// The daily restart a test's server keeps (no world holds one of its own yet).
struct TestRestartTime : GameDayRestartTime {
  // With these defaults a window of ten minutes before the restart runs from 08:50 to 09:00 UTC,
  // which are the two moments the restart-window test sets its clock to.
  int hour = 9, minute = 0;
  int RestartHourUtc() const override { return hour; }
  int RestartMinuteUtc() const override { return minute; }
};

// The event part of the client's game scene, as the module list makes it.
void ClientScene(engine::World& cw) {
  EventsModule::InstallNeighbours(cw);
  EventBoostIcons::Apply(cw);
}

// ---- the event file ----

TEST(EventWiringWorld, ABrokenEventFileStopsTheStart) {
  // Each row spoils one thing in an otherwise usable event file and names the text the log must
  // hold. The start has to return false, log that text and leave the network server inactive, so a
  // bad table can never end in a half-open server.
  struct Case {
    const char* what;
    std::string json;
    const char* error;
  };
  // A valid quest pool, appended to the rows whose fault lies elsewhere, so that the quests cannot
  // be what stops the start.
  const std::string quests = R"("eventQuests":{"pool":["event_bounty"]})";
  const std::vector<Case> cases = {
      {"not json", "{ not", "events/events.json"},
      {"a boost left on the refused key",
       R"({"roamingShips":[],"gainBoosts":[{"eventKey":"republic"}],"chestSpawners":[],"glitterSpawners":[],)" + quests + "}",
       "gainBoosts[0] (republic).eventKey"},
      {"an unknown ship",
       R"({"roamingShips":[{"saveKey":"freedom","shipPrefab":"NoSuchShip"}],"gainBoosts":[],)" + quests + "}",
       "unknown ship \"NoSuchShip\""},
      {"an unknown quest", R"({"roamingShips":[],"gainBoosts":[],"eventQuests":{"pool":["event_gone"]}})",
       "unknown quest \"event_gone\""},
      {"a spawner without its key",
       R"({"roamingShips":[],"gainBoosts":[],"chestSpawners":[{"name":"C","mapEntries":[]}],)" + quests + "}",
       "chest spawner C has no eventKey"},
  };
  for (const Case& c : cases) {
    // Declared before the world, so both directories are destroyed after it and its paths stay
    // valid until it is gone.
    test::TempDir dir, data;
    test::WriteText(data.path() / "events" / "events.json", c.json);
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.persistentDataPath = dir.path();
    // The data path holds only the event file written above. The fallback points at the source
    // data, so the case does not have to supply another table.
    o.dataPath = data.path();
    o.dataFallbackPath = engine::SourceDataDir();
    // The start stops at the tables, before any port is opened.
    o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-port", "1"});
    engine::World w(o);
    w.EnableLogCapture(true);
    EXPECT_FALSE(StartDedicatedServer(w)) << c.what;
    EXPECT_TRUE(Logged(w, c.error)) << c.what;
    EXPECT_FALSE(net::NetworkServer::For(w).active()) << c.what;
    w.RunQuit();
  }
}

// ---- calendar ----

TEST(EventCalendarWorld, DurationsAreKeptAtMostAYearAndNoneRemovesTheEnd) {
  test::PlayerWorld w;
  engine::World::Scope s(w.world());
  struct Case {
    double days;
    double secondsLeft;
  };
  // Days go in and seconds come out: 1.5 days read back as 129600, and 400 days are cut to 365.
  // Zero, a negative number and NaN all give -1, the answer for a key without an end.
  const Case cases[] = {{400, 365 * 86400.0}, {1.5, 1.5 * 86400}, {0, -1}, {-3, -1}, {std::nan(""), -1}};
  for (const Case& c : cases) {
    // An end of two days is stored first, so the rows that expect -1 prove that an existing end
    // was removed and not merely that none was added.
    EventCalendar::ServerSetDuration("treasure", 2);
    EventCalendar::ServerSetDuration("treasure", c.days);
    // The end is stored under the lower-case key and asked for in capitals, so this also fails if
    // the lookup starts to tell cases apart.
    EXPECT_EQ(EventCalendar::ServerSecondsLeft("TREASURE"), c.secondsLeft) << c.days;
  }
  // The last row, NaN, has already removed the treasure end, so the snapshot can be empty only if
  // the blank key was dropped.
  EventCalendar::ServerSetDuration("  ", 3);
  EXPECT_EQ(EventCalendar::ServerSnapshot(), "") << "a blank key is not stored";
  EXPECT_EQ(EventCalendar::ServerSecondsLeft(""), -1);
}

// The test sets short ends, moves the clock past them and lets the calendar's own check run. It
// pins down the side effects as well as the result: one broadcast and one file write however many
// keys expire together, and a key leaves the calendar even when its switch fails.
TEST(EventCalendarWorld, AnEndThatPassesSwitchesTheEventOffOnceAndTellsEveryClient) {
  test::PlayerWorld w;
  {
    engine::World::Scope s(w.world());
    // Set before a client exists, so the first client can know this end only from what it received
    // at login.
    EventCalendar::ServerSetDuration("clash", 1);
  }
  auto& a = w.AddClient(61, ClientScene);
  w.Sync();
  {
    engine::World::Scope cs(*a.world);
    EXPECT_NEAR(EventCalendar::ClientSecondsLeft("clash"), 86400, 1) << "a ship that logged in asked for the calendar";
  }
  {
    engine::World::Scope s(w.world());
    // Removed again so that treasure and republic are the only keys left to expire, and the file
    // can end up empty.
    EventCalendar::ServerClear("clash");
  }
  auto& b = w.AddClient(62, ClientScene);
  engine::World::Scope s(w.world());
  // The boost has to be running before the expiry, or finding it off afterwards would prove
  // nothing.
  EXPECT_EQ(AdminEvents::ServerSet("treasure", true), "Hazine Avı BAŞLATILDI.");
  auto boosts = EventGainBoostOnline::WithKey(w.world(), "treasure");
  ASSERT_EQ(boosts.size(), 1u);
  ASSERT_TRUE(boosts[0]->boostActive.Value());

  // Durations are in days, so 10.0 / 86400 is ten seconds and the republic end is five. Both are
  // due once the clock has moved by ten seconds.
  EventCalendar::ServerSetDuration("treasure", 10.0 / 86400);
  EventCalendar::ServerSetDuration("republic", 5.0 / 86400);
  w.Sync();
  for (auto* c : {&a, &b}) {
    engine::World::Scope cs(*c->world);
    EXPECT_NEAR(EventCalendar::ClientSecondsLeft("treasure"), 10, 0.5) << "the snapshot reached every client";
    EXPECT_EQ(EventCalendar::ClientSecondsLeft("freedom"), -1);
  }
  const auto file = w.dir().path() / "data" / EventCalendar::FileName;
  // The file's text while both ends are stored. The backup is compared with it later: had each key
  // been written out separately, the backup would hold the text with one key already gone.
  const std::string before = w.ReadData(EventCalendar::FileName);

  auto& links = EventCalendarLinks::For(w.world());
  int broadcasts = 0;
  // The link is wrapped, not replaced: the original is kept in the capture and still called, so
  // the clients go on receiving snapshots while the broadcasts are counted.
  links.sendToStaff = [send = links.sendToStaff, &broadcasts](const std::string& snapshot) {
    ++broadcasts;
    send(snapshot);
  };
  // The UTC clock decides what is due and the stepped time lets the periodic check run, so both
  // have to move. Advancing the clock alone switches nothing off here.
  w.world().utc().Advance(seconds(10));
  w.StepSeconds(5.1);
  EXPECT_FALSE(boosts[0]->boostActive.Value()) << "the staff switch turned the boost off";
  EXPECT_EQ(broadcasts, 1) << "two expired keys: one snapshot";
  EXPECT_EQ(w.ReadData(EventCalendar::FileName), "");
  EXPECT_EQ(test::ReadText(AtomicFileUtility::BakPath(file.string())), before) << "two expired keys: one write";
  EXPECT_TRUE(Logged(w.world(), "[EventCalendar] süre doldu, kapatıldı: treasure"));
  // The reply of the staff switch for republic begins with '!', which marks a failure. The
  // calendar logs it as such but still forgets the end, as the empty file above shows, so it does
  // not retry at each check.
  EXPECT_TRUE(Logged(w.world(), "[EventCalendar] republic kapatılamadı: !"));
  EXPECT_FALSE(Logged(w.world(), "süre doldu, kapatıldı: republic")) << "a failed switch is never logged as done";
  w.Sync();
  for (auto* c : {&a, &b}) {
    engine::World::Scope cs(*c->world);
    EXPECT_TRUE(EventCalendar::ClientKeys().empty()) << "the empty snapshot cleared the countdowns";
    EXPECT_EQ(EventCalendar::ClientSecondsLeft("treasure"), -1);
  }

  EventCalendar::ServerSetDuration("freedom", 2);
}

// One end is kept and one is set and cleared before the restart, so the test covers both that an
// end survives and that a cleared one does not come back from the file.
TEST(EventCalendarWorld, ARestartReadsTheEndsBack) {
  test::PlayerWorld w;
  {
    engine::World::Scope s(w.world());
    EventCalendar::ServerSetDuration("freedom", 2);
    EventCalendar::ServerSetDuration("treasure", 1);
    EventCalendar::ServerClear("treasure");
  }
  w.Restart();
  // The scope used for the setup was closed before the restart, and a new one is opened on the
  // world that runs after it.
  engine::World::Scope again(w.world());
  EXPECT_EQ(EventCalendar::ServerSnapshot(), "freedom=172800");
  EXPECT_EQ(EventCalendar::ServerSecondsLeft("freedom"), 2 * 86400.0) << "a restart reads the file";
}

// ---- gain boosts ----

TEST(EventGainBoostWorld, ActiveBoostsMultiplyGainsAndTheirSlotsFollowTheSwitch) {
  test::PlayerWorld w;
  // The HUD is built before the event scene, so the buff row the boosts put their slots on is
  // there when they start.
  auto& c = w.AddClient(61, [](engine::World& cw) {
    BuildGameHud(cw);
    ClientScene(cw);
  });
  engine::World::Scope s(w.world());
  auto* stats = w.ServerShipOf(c)->GetComponent<PlayerStatsOnline>();
  ASSERT_EQ(EventGainBoostOnline::EventXpFactor(), 1) << "every shipped boost starts off";
  for (const char* key : {"freedom", "marduk"})
    for (auto* b : EventGainBoostOnline::WithKey(w.world(), key)) b->ServerSetActive(true);
  // Factors of separate events are multiplied, not added: freedom's 1.5 times marduk's 2 gives 3,
  // and 10 XP become 30.
  EXPECT_EQ(EventGainBoostOnline::EventXpFactor(), 3) << "1.5 and 2 multiply";
  EXPECT_EQ(EventGainBoostOnline::BoostXp(10, stats), 30);
  EXPECT_EQ(EventGainBoostOnline::BoostElite(10, stats), 22) << "1.5 x 1.5 = 2.25, 22.5 to even";

  // Slightly more than a second, so the switch reaches the client and its boosts refresh their
  // slots at least once.
  w.StepSeconds(1.2);
  // The instance is looked up inside the client's scope because the surrounding scope is the
  // server's. The pointer is then used to read the slots from outside.
  auto* hud = [&] {
    engine::World::Scope cs(*c.world);
    return ActiveBuffUI::Instance();
  }();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->dynSlots.count("eventboost_xp_freedom"), 1u);
  EXPECT_TRUE(hud->dynSlots.at("eventboost_xp_freedom").root->activeSelf());
  EXPECT_EQ(hud->dynSlots.at("eventboost_xp_freedom").text->text, "x1.5");
  EXPECT_EQ(hud->dynSlots.at("eventboost_xp_marduk").text->text, "x2");
  EXPECT_EQ(hud->dynSlots.at("eventboost_elite_freedom").tooltip->title, "Elit Puan Etkinliği");
  {
    engine::World::Scope cs(*c.world);
    // The client's own copy of the same ship. The display function applies the boost on it, while
    // the granting function returns the amount unchanged, so a client that calls the wrong one
    // cannot add to a gain.
    auto* seen = test::On<PlayerStatsOnline>(c, w.ServerShipOf(c));
    EXPECT_EQ(EventGainBoostOnline::DisplayXp(10, seen), 30) << "the client shows what the server grants";
    EXPECT_EQ(EventGainBoostOnline::BoostXp(10, seen), 10) << "a client grants nothing";
  }

  for (auto* b : EventGainBoostOnline::WithKey(w.world(), "freedom")) b->ServerSetActive(false);
  w.StepSeconds(1.2);
  // The slot is hidden, not removed: its entry stays in the map and only its root goes inactive,
  // which is why at() still finds it after the event ends.
  EXPECT_FALSE(hud->dynSlots.at("eventboost_xp_freedom").root->activeSelf()) << "gone within a second";
  EXPECT_FALSE(hud->dynSlots.at("eventboost_elite_freedom").root->activeSelf());
  EXPECT_TRUE(hud->dynSlots.at("eventboost_xp_marduk").root->activeSelf());
  // With freedom off only marduk's factor is left, so the product falls from 3 to 2.
  EXPECT_EQ(EventGainBoostOnline::EventXpFactor(), 2);
}

// The counterpart of the test above without a server: the boost is switched directly in the HUD's
// world, and the slots' texts, picture and tooltip are checked together with a rendered image.
TEST(EventGainBoostPicture, TheBuffRowShowsBothSlotsOfEachActiveBoost) {
  test::HudWorld hud(true);
  engine::World::Scope scope(hud.w());
  hud.Build();
  hud.Step(2);
  // The shipped boosts as the client's scene makes them, with their pictures.
  ClientScene(hud.w());
  auto boosts = EventGainBoostOnline::WithKey(hud.w(), "marduk");
  ASSERT_EQ(boosts.size(), 1u);
  auto* boost = boosts[0];
  ASSERT_NE(boost->xpIcon, nullptr) << "the scene loaded the boost's picture";
  // The flag is set by hand in this world, so the refresh is called by hand too and the test does
  // not depend on the boost's own timing.
  boost->boostActive = true;
  boost->ClientRefreshHud();
  hud.Step(2);
  auto* row = ActiveBuffUI::Instance();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dynSlots.at("eventboost_xp_marduk").text->text, "x2");
  EXPECT_EQ(row->dynSlots.at("eventboost_elite_marduk").text->text, "x1.5");
  EXPECT_EQ(row->dynSlots.at("eventboost_xp_marduk").image->sprite, boost->xpIcon);
  EXPECT_EQ(row->dynSlots.at("eventboost_xp_marduk").tooltip->body, "Etkinlik boyunca x2 fazla XP kazanımı.");
  ASSERT_TRUE(hud.Picture("event_boost_slots.png"));
  boost->boostActive = false;
  boost->ClientRefreshHud();
  // Checked without a step in between: the refresh itself hides the slot.
  EXPECT_FALSE(row->dynSlots.at("eventboost_xp_marduk").root->activeSelf());
}

// ---- event quests ----

std::string Today(engine::World& w) {
  engine::World::Scope s(w);
  return EventQuestManager::Instance()->todaysEventQuestIds.Value();
}

// The state file keeps the day, the pool index of the last pick and the picked ids. A start on the
// stored day restores the ids, and a start on a later day continues from the index, two quests a
// day: positions 0 and 1 first, then 2 and 3, then 4 and 5.
TEST(EventQuestWorld, TheDaysRotateAndASameDayRestartKeepsThePick) {
  int64_t clock = test::PlayerWorld::kStartUnix;
  // The variable is captured by reference and the setup runs again at each restart, so changing it
  // between restarts moves the next start to another day.
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [&](engine::World& sw) { sw.utc().SetFixedUnixSeconds(clock); });
  const auto state = w.dir().path() / "data" / EventQuestManager::StateFolder / EventQuestManager::StateFile;
  EXPECT_EQ(Today(w.world()), "event_glitter_rush;event_chest_hunter");
  EXPECT_EQ(OnDisk(state), "Day=2027-01-14\nIndex=1\nQuestId=event_glitter_rush;event_chest_hunter\n")
      << "08:00 UTC with the restart hour 9 is still the day before";

  // A restart the same day restores the pick without writing.
  std::filesystem::remove(AtomicFileUtility::BakPath(state.string()));
  w.Restart();
  EXPECT_EQ(Today(w.world()), "event_glitter_rush;event_chest_hunter");
  // The old backup was deleted before the restart. A write would have made a new one, so its
  // absence shows that the restored pick was not saved again.
  EXPECT_FALSE(std::filesystem::exists(AtomicFileUtility::BakPath(state.string()))) << "the file was not written";

  // The next two game days go on where the walk stopped.
  std::string days;
  for (int day = 0; day < 2; ++day) {
    // Exactly one day later, still 08:00 UTC, so the day key moves on by one each time: from
    // 2027-01-14 to 2027-01-16 after two rounds.
    clock += 86400;
    w.Restart();
    days += Today(w.world()) + " ";
  }
  EXPECT_EQ(days, "event_pirate_sweep;event_cannonade event_monster_slayer;event_bounty ");
  engine::World::Scope s(w.world());
  EXPECT_EQ(EventQuestManager::Instance()->eventDayKey.Value(), "2027-01-16");
}

TEST(EventQuestWorld, AStoredIdNoLongerInThePoolForcesANewPickAndTheBackupIsRead) {
  test::PlayerWorld w;
  const auto state = w.dir().path() / "data" / EventQuestManager::StateFolder / EventQuestManager::StateFile;
  // The day is today's, so the unknown id alone must force the new pick. One bad id discards the
  // whole list, and the pick goes on behind index 3 with positions 4 and 5. That event_bounty
  // appears again is only because it stands at position 5.
  test::WriteText(state, "Day=2027-01-14\nIndex=3\nQuestId=event_gone;event_bounty\n");
  w.Restart();
  EXPECT_EQ(Today(w.world()), "event_monster_slayer;event_bounty") << "picked again from the stored index";

  // The file is gone but its backup holds today's pick.
  test::WriteText(AtomicFileUtility::BakPath(state.string()), "Day=2027-01-14\nIndex=6\nQuestId=freedom_hunt\n");
  std::filesystem::remove(state);
  w.Restart();
  // A new pick would hold two ids, so the single one shows that the backup's list was taken over
  // as it stood.
  EXPECT_EQ(Today(w.world()), "freedom_hunt");
}

// The single id is the first entry of the list, and the client's check for today's quests looks at
// the whole list, not only at that first id.
TEST(EventQuestWorld, ClientsGetTheFieldsInTheirOrder) {
  test::PlayerWorld w;
  auto& c = w.AddClient(61, ClientScene);
  w.Sync();
  engine::World::Scope cs(*c.world);
  auto* m = EventQuestManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->todaysEventQuestId.Value(), "event_glitter_rush");
  EXPECT_EQ(m->todaysEventQuestIds.Value(), "event_glitter_rush;event_chest_hunter");
  EXPECT_EQ(m->eventDayKey.Value(), "2027-01-14");
  EXPECT_EQ(m->maxActiveEventQuests.Value(), 2);
  EXPECT_TRUE(EventQuestManager::IsTodaysEventQuest("event_chest_hunter"));
  EXPECT_FALSE(EventQuestManager::IsTodaysEventQuest("event_bounty"));
}

// ---- roaming ships ----

RoamingShipEventManager* Freedom(engine::World& w) {
  // Null unless exactly one manager has the key, so a duplicated manager fails a test as surely as
  // one that is absent.
  auto managers = RoamingShipEventManager::WithKey(w, "freedom");
  return managers.size() == 1 ? managers[0] : nullptr;
}
std::vector<std::pair<int, int>> MapsOf(RoamingShipEventManager& m) {
  std::vector<std::pair<int, int>> out;
  for (const auto& h : m.LiveShips()) {
    auto* loc = h.Get()->GetComponent<MapLocationOnline>();
    out.emplace_back(loc->mapNumber, loc->mapLayer);
  }
  // Sorted because the order of the live ships carries no meaning for the tests, and because the
  // search for two ships on one map compares neighbours only.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RoamingShipWorld, WithoutASlotFileAndNoStartRoundTheFirstRoundWaitsForTheNextSlot) {
  // The setup changes the manager before its start logic has run. Set later, the flag could no
  // longer hold back the start round.
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [](engine::World& sw) { Freedom(sw)->spawnOnServerStart = false; });
  engine::World::Scope s(w.world());
  auto* m = Freedom(w.world());
  ASSERT_NE(m, nullptr);
  m->eventActive = true;  // the quiet sea had kept the ships in port
  const int64_t slot = m->CurrentSlot();
  EXPECT_EQ(OnDisk(m->SlotPath()), std::to_string(slot)) << "the current slot is written at once";
  w.StepSeconds(3);
  EXPECT_TRUE(m->LiveShips().empty());
  // Moves the clock to the very start of the next slot, so the slot index goes up by one and the
  // next check finds a round due.
  w.world().utc().SetFixed(m->NextRoundUtc(w.world().utc().Now()));
  w.StepSeconds(1.2);
  EXPECT_EQ(m->LiveShips().size(), 3u);
  EXPECT_EQ(OnDisk(m->SlotPath()), std::to_string(slot + 1));
  const auto maps = MapsOf(*m);
  EXPECT_EQ(std::adjacent_find(maps.begin(), maps.end()), maps.end()) << "one ship a map";
  for (const auto& [n, l] : maps) {
    EXPECT_TRUE(n >= m->mapNumberFrom && n <= m->mapNumberTo && l >= m->mapLayerFrom && l <= m->mapLayerTo) << n << "/" << l;
  }

  m->ServerSetActive(false);
  // The manager's list is empty at once, while the ships themselves are looked for only after two
  // more steps, when their removal has gone through.
  EXPECT_TRUE(m->live.empty()) << "a switch-off takes the ships away";
  w.Step(2);
  EXPECT_TRUE(w.world().FindObjectsOfType<NpcIdentityOnline>().empty());
}

TEST(RoamingShipWorld, TheStartRoundRunsWhateverTheSlotFileHolds) {
  struct Case {
    const char* slotText;  // "now": the current slot
    bool spawnOnServerStart;
    size_t ships;
  };
  // A file with the current slot means that this slot's round is done, and an unreadable text
  // counts as no slot and is replaced by the current one. Neither brings ships on its own, so the
  // three ships come from the start round alone.
  const Case cases[] = {{"now", true, 3}, {"now", false, 0}, {"soon", false, 0}, {"soon", true, 3}};
  for (const Case& c : cases) {
    test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [&](engine::World& sw) {
      auto* m = Freedom(sw);
      m->spawnOnServerStart = c.spawnOnServerStart;
      // Written in the setup, so the manager finds this text when it first reads its slot file.
      test::WriteText(m->SlotPath(), c.slotText == std::string("now") ? std::to_string(m->CurrentSlot()) : c.slotText);
    });
    engine::World::Scope s(w.world());
    auto* m = Freedom(w.world());
    m->eventActive = true;  // the quiet sea had kept the ships in port
    w.StepSeconds(2);
    EXPECT_EQ(m->LiveShips().size(), c.ships) << c.slotText << " " << c.spawnOnServerStart;
    EXPECT_EQ(OnDisk(m->SlotPath()), std::to_string(m->CurrentSlot())) << "a text that is no slot is replaced";
  }
}

// Runs three rounds on a fixed map list: one that has more ships than maps, one that removes
// damaged survivors, and one that keeps them. The round returns the maps of its new ships, while
// the notice to the clients lists the maps of all live ships.
TEST(RoamingShipWorld, ARoundAnnouncesTheSortedMapsAndRelocatesTheSurvivors) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [](engine::World& sw) {
    auto* m = Freedom(sw);
    m->spawnOnServerStart = false;
    // Two of the five entries are malformed: spaces around the slash are not accepted, nor is a
    // dash. That leaves 7/1, 3/2 and 5/1, and five wanted ships become three because a map gets no
    // more than one.
    m->specificMaps = {"7/1", " 7 / 1 ", "7-1", "3/2", "5/1"};
    m->shipCount = 5;
  });
  auto& c = w.AddClient(61, ClientScene);
  std::vector<RoamingShipsSpotted> seen;
  // The subscription is held in a variable for the whole test and made before the first round, so
  // no notice is missed.
  ViewSubscription spotted = ViewEvent<RoamingShipsSpotted>::Subscribe(
      *c.world, [&](const RoamingShipsSpotted& e) { seen.push_back(e); });
  engine::World::Scope s(w.world());
  auto* m = Freedom(w.world());
  auto& sailor = *w.ServerShipOf(c);

  const auto first = m->ServerStartRound("test");
  EXPECT_EQ(first.size(), 3u) << "three good maps for five ships";
  EXPECT_EQ(CountLogged(w.world(), "[RoamingShip:freedom] Geçersiz harita girişi:"), 2);
  EXPECT_TRUE(Logged(w.world(), "[RoamingShip:freedom] Geçersiz harita girişi: '7-1' (beklenen: 7/1)"));
  EXPECT_EQ(MapsOf(*m), (std::vector<std::pair<int, int>>{{3, 2}, {5, 1}, {7, 1}}));
  w.Sync();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].shipName, "Özgürlük Gemisi");
  EXPECT_EQ(seen[0].mapList, "3/2, 5/1, 7/1");

  // A damaged survivor pays its attacker before the next round takes it away.
  auto* wallet = sailor.GetComponent<PlayerWalletOnline>();
  const int64_t gold = wallet->gold.Value();
  // A handle, not a pointer: once the ship is destroyed Get() returns null, and that is how the
  // test sees below that it is gone.
  const engine::Handle<NpcIdentityOnline> hurt = m->live[0];
  // Half of the full hit points, so the ship is damaged by the sailor but survives into the next
  // round.
  hurt.Get()->ServerTakeDamage(hurt.Get()->maxHp.Value() / 2, &sailor);
  w.Step(2);
  m->ServerStartRound("test");
  w.Step(2);
  EXPECT_EQ(hurt.Get(), nullptr) << "the survivor is gone";
  EXPECT_GT(wallet->gold.Value(), gold) << "a share of the survivor's rewards";

  // Kept survivors keep their maps out of the draw and still appear in the notice.
  m->relocateSurvivors = false;
  m->shipCount = 1;
  m->specificMaps = {"7/1", "3/2", "5/1", "8/2"};
  // Three survivors hold 3/2, 5/1 and 7/1, so 8/2 is the only free map. The ship count of 1 is the
  // number of new ships: the survivors are not counted against it.
  EXPECT_EQ(m->ServerStartRound("test"), (std::vector<std::pair<int, int>>{{8, 2}}));
  w.Sync();
  EXPECT_EQ(seen.back().mapList, "3/2, 5/1, 7/1, 8/2");
}

// The shipped roaming events keep off the beginners' maps 1 and 2: every round of every event
// puts its ships from map 3 on.
TEST(RoamingShipWorld, TheShippedEventsNeverSailTheBeginnersMaps) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [](engine::World& sw) {
    for (const char* key : {"freedom", "marduk"})
      for (auto* m : RoamingShipEventManager::WithKey(sw, key)) m->spawnOnServerStart = false;
  });
  engine::World::Scope s(w.world());
  for (const char* key : {"freedom", "marduk"}) {
    const auto managers = RoamingShipEventManager::WithKey(w.world(), key);
    ASSERT_EQ(managers.size(), 1u) << key;
    std::set<std::pair<int, int>> seen;
    // The maps are drawn anew each round, so twenty rounds are gathered to make a forbidden map
    // likely to show up.
    for (int round = 0; round < 20; ++round)
      for (const auto& map : managers[0]->ServerStartRound("test")) seen.insert(map);
    // Without this check an event that places no ship would pass, since the loop below would have
    // nothing to look at.
    EXPECT_FALSE(seen.empty()) << key;
    for (const auto& [number, layer] : seen) EXPECT_GE(number, 3) << key << " sailed " << number << "/" << layer;
  }
}

TEST(RoamingShipWorld, ARoundDueInTheRestartWindowWaitsUntilItEnds) {
  // Declared before the world, so it outlives it: the world holds only a pointer to it as a
  // singleton.
  TestRestartTime restart;
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [&](engine::World& sw) {
    sw.SetSingleton<GameDayRestartTime>(&restart);
    Freedom(sw)->spawnOnServerStart = false;
  });
  engine::World::Scope s(w.world());
  auto* m = Freedom(w.world());
  m->ServerSetActive(true);  // a staff switch-on: a round at the next check
  // The window opens ten minutes before the restart and 08:50:00 already belongs to it. The round
  // asked for by the switch-on is put off, not dropped, and runs at the first check outside the
  // window.
  w.world().utc().SetFixed(*util::ParseUtc("2027-01-15 08:50:00"));
  w.StepSeconds(2);
  EXPECT_TRUE(m->LiveShips().empty()) << "ten minutes before the restart";
  w.world().utc().SetFixed(*util::ParseUtc("2027-01-15 09:00:00"));
  w.StepSeconds(1.2);
  EXPECT_EQ(m->LiveShips().size(), 3u) << "the restart moment itself is outside the window";
  w.world().ClearSingleton<GameDayRestartTime>(&restart);
}

// ---- switchboard ----

TEST(EventSwitchboardWorld, TheFileSetsTheRoamingEventsAtStartAndTheReportSaysHow) {
  std::vector<bool> active;
  test::PlayerWorld w(test::PlayerWorld::Sea::Quiet, [&](engine::World& sw) {
    // The setup runs again at each restart and after the file has been applied, so the list is
    // cleared first and then holds freedom and marduk as that start left them.
    active.clear();
    for (const char* key : {"freedom", "marduk"}) active.push_back(Freedom(sw) && RoamingShipEventManager::WithKey(sw, key)[0]->eventActive.Value());
  });
  const auto report = [&] {
    engine::World::Scope s(w.world());
    return ServerEventSwitches::LastReport();
  };
  EXPECT_EQ(report(), "") << "no file, no switches: no report";
  EXPECT_FALSE(Logged(w.world(), "[Events] "));
  EXPECT_EQ(active, (std::vector<bool>{true, false})) << "the scene's values";

  const auto file = w.dir().path() / ServerEventSwitches::FileName;
  // Covers a key in capitals, a trailing comment, a Turkish yes, two keys of events that can no
  // longer be run and one key that does not belong to a roaming event.
  test::WriteText(file, "# events\nFreedom = OFF # for now\nmarduk=evet\nhalloween=on\nrepublic = 1\ntreasure=on\n");
  w.Restart();
  // The report does not follow the order of the file: halloween stands third there and is reported
  // first. Treasure is not mentioned at all.
  EXPECT_EQ(report(), "[Events] " + file.string() +
                                                   ": halloween ignored (event removed); freedom OFF; marduk ON; "
                                                   "republic ignored (event ended); ");
  EXPECT_EQ(active, (std::vector<bool>{false, true}));
  EXPECT_FALSE(EventGainBoostOnline::WithKey(w.world(), "treasure").at(0)->boostActive.Value())
      << "other keys are kept in the file but not applied at start";

  test::WriteText(file, "freedom = maybe\n");
  w.Restart();
  EXPECT_TRUE(Logged(w.world(), "[Events] 'freedom = maybe' anlaşılmadı (on / off yaz) — değiştirilmedi."));
  EXPECT_EQ(active, (std::vector<bool>{true, false})) << "not understood: the scene's value";
}

// The toggle reaches spawners, ship managers, boosts and the quest pool, then saves the key to the
// file. The replies are compared in full because their counts are the only sign of how many pieces
// of each kind were found.
TEST(EventSwitchboardWorld, TheStaffToggleSwitchesEveryPieceOfTheKeyAndWritesItBack) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);
  engine::World::Scope s(w.world());
  const auto file = w.dir().path() / ServerEventSwitches::FileName;
  // The key stands here twice in different spellings. Both lines must be rewritten, since the last
  // one wins when the file is read and an old value left there would undo the switch.
  test::WriteText(file, "# events\ntreasure = off # for the spring\nfreedom=on\nTREASURE=no\n");

  EXPECT_EQ(ServerEventSwitches::ServerSetSpawnerEventRuntime("treasure", true),
            "[Events] admin panel: treasure ON; glitter spawners=1, chest spawners=1, ship managers=0, xp/elite "
            "boosts=1; treasure event quests +0 (pool 8, per day 2); today's event "
            "quests='event_glitter_rush;event_chest_hunter'; saved to events.txt; ");
  EXPECT_TRUE(w.world().FindObjectOfType<ChestSpawnerOnline>(true) != nullptr);
  for (auto* c : w.world().FindObjectsOfType<ChestSpawnerOnline>(true))
    if (c->eventKey == "treasure") {
      EXPECT_TRUE(c->spawningEnabled);
    }
  EXPECT_TRUE(EventGainBoostOnline::WithKey(w.world(), "treasure")[0]->boostActive.Value());
  EXPECT_EQ(test::ReadText(file), "# events\ntreasure = on\nfreedom=on\ntreasure = on\n");

  auto* quests = EventQuestManager::Instance();
  // The freedom quests are already in the pool when the event is switched on. The reply counts two
  // added, yet the pool stays at three, so they are not doubled, and event_bounty now comes first
  // in the day's pick.
  quests->eventQuestPool = {"freedom_hunt", "event_bounty", "freedom_broadside"};
  quests->questsPerDay = 1;
  EXPECT_EQ(ServerEventSwitches::ServerSetSpawnerEventRuntime("freedom", true),
            "[Events] admin panel: freedom ON; glitter spawners=0, chest spawners=0, ship managers=1, xp/elite "
            "boosts=1; freedom event quests +2 (pool 3, per day 2); today's event "
            "quests='event_bounty;freedom_hunt'; saved to events.txt; ");
  EXPECT_EQ(ServerEventSwitches::ServerSetSpawnerEventRuntime("freedom", false),
            "[Events] admin panel: freedom OFF; glitter spawners=0, chest spawners=0, ship managers=1, xp/elite "
            "boosts=1; freedom event quests removed (pool 1, per day 2); today's event quests='event_bounty'; saved "
            "to events.txt; ");
  EXPECT_EQ(quests->questsPerDay, 2) << "a switch-off never lowers the quests a day";
  EXPECT_FALSE(Freedom(w.world())->eventActive.Value());
  EXPECT_EQ(test::ReadText(file), "# events\ntreasure = on\nfreedom = off\ntreasure = on\n");
  // The day's pick is also saved: with one quest left in the pool the list shrinks to it and the
  // index is 0.
  EXPECT_EQ(w.ReadData(std::string(EventQuestManager::StateFolder) + "/" + EventQuestManager::StateFile),
            "Day=2027-01-14\nIndex=0\nQuestId=event_bounty\n");
  // Switching on never lowers the quests a day below what they were.
  quests->questsPerDay = 5;
  ServerEventSwitches::ServerSetSpawnerEventRuntime("freedom", true);
  EXPECT_EQ(quests->questsPerDay, 5) << "two quests added, five a day kept";
  ServerEventSwitches::ServerSetSpawnerEventRuntime("freedom", false);

  // A key only event quests carry: refused, nothing changed or written.
  const std::string refused = ServerEventSwitches::ServerSetSpawnerEventRuntime("event", true);
  EXPECT_EQ(refused, "![Events] admin panel: event ON; glitter spawners=0, chest spawners=0, ship managers=0, "
                     "xp/elite boosts=0; nothing found — run the event's Setup menu once");
  // The key "event" is the beginning of event_bounty's id, but the refusal comes before the pool
  // is touched, so the quest stays.
  EXPECT_EQ(quests->eventQuestPool, std::vector<std::string>{"event_bounty"});
  EXPECT_EQ(test::ReadText(file), "# events\ntreasure = on\nfreedom = off\ntreasure = on\n");
  // Through the staff switch the failure follows the stop line, and the whole is marked.
  const std::string staff = AdminEvents::ServerSet("  Event ", false);
  // The staff switch trims the key, and the mark of the failed part moves to the front of the
  // whole reply, where a caller that looks only at the first character finds it.
  EXPECT_TRUE(staff.starts_with("!Event DURDURULDU. [Events] admin panel: event OFF;")) << staff;

  // A file that cannot be written: the change is live, the reply says it will not survive.
  std::filesystem::remove(file);
  // A directory under the file's name makes the save fail while everything else works. The event
  // is then on even though the reply begins with '!', so that mark does not always mean that
  // nothing changed.
  std::filesystem::create_directory(file);
  const std::string failed = ServerEventSwitches::ServerSetSpawnerEventRuntime("marduk", true);
  EXPECT_TRUE(failed.starts_with("!events.txt could not be saved (")) << failed;
  EXPECT_TRUE(failed.ends_with(") - the change is live but a restart will undo it. ")) << failed;
  EXPECT_TRUE(RoamingShipEventManager::WithKey(w.world(), "marduk")[0]->eventActive.Value());
}

}  // namespace
}  // namespace tdw
