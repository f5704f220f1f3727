// The load-test runs over world events and pending auction wins, on the real module list and
// "Player" template, with test bots logging in as the real bot client does; each test reads
// the run's report as the operator would.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/EventScenarioRuns.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

// Checks the load-test runs from outside: a RunServer starts the server with a run's switch, bots
// connect by token, and RunToEnd steps the world until the report holds a done or error row. The
// tests then compare rows by key and look into the server world where a row alone would not prove
// the result. Where a roaming event needs ships, StartRoaming comes before the bots connect. Saves
// and managers are read inside an engine::World::Scope on the server's world. The number below is
// the account that brixhuno:1 logs in as.
constexpr int kBot1 = 990000001;

// reports has to stay declared above w: members are built in declaration order, and the
// initialiser of w already reads reports.path(). On destruction the world goes first and its
// report directory after it.
struct RunServer {
  RunServer(std::vector<std::string> extra, test::PlayerWorld::Sea sea = test::PlayerWorld::Sea::Quiet)
      : w(sea, {}, Args(reports.path(), std::move(extra))) {}
  static std::vector<std::string> Args(const std::filesystem::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"-loadtest", "-loadtestlog", dir.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  ServerLogger* logger() {
    auto* g = w.world().Find(ServerLogger::ObjectName);
    return g ? g->GetComponent<ServerLogger>() : nullptr;
  }
  // The report's rows in order (key, value); the byte-order mark taken off.
  test::ReportLineList Rows(const std::string& file) { return test::ReportLines(reports.path() / file); }
  // Reads the file afresh at each call. Rows that share a key collapse to the last one here; Rows
  // keeps order and repeats.
  std::map<std::string, std::string> Report(const std::string& file) {
    std::map<std::string, std::string> out;
    for (auto& [k, v] : Rows(file)) out[k] = v;
    return out;
  }
  // Steps the world in tenths of a second until the run wrote its last row ("done" or
  // "error"); the bound is on the world's clock.
  std::map<std::string, std::string> RunToEnd(const std::string& file, double boundSeconds = 400) {
    engine::World::Scope scope(w.world());
    // With the default bound this is about 4000 steps of 0.1 s. The report is read before the
    // step, so a run that has already finished returns without moving the clock.
    for (double t = 0; t < boundSeconds; t += 0.1) {
      auto r = Report(file);
      if (r.count("done") || r.count("error")) return r;
      w.StepSeconds(0.1, 0.1);
    }
    // Out of time: the rows so far go back with neither done nor error, and a caller's check on
    // rows["done"] then fails on an empty string.
    return Report(file);
  }
  // The last manager with the key is taken when several share it; null when there is none.
  RoamingShipEventManager* Manager(std::string_view key) {
    auto all = RoamingShipEventManager::WithKey(w.world(), key);
    return all.empty() ? nullptr : all.back();
  }
  // Switches the roaming event on and lets it run the round a server start runs.
  void StartRoaming(std::string_view key) {
    engine::World::Scope scope(w.world());
    auto* m = Manager(key);
    ASSERT_NE(m, nullptr);
    m->eventActive = true;
    m->ServerStartRound("test start");
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(AuctionPendingRun, PlantedQueueArrivesAtLoginAndWaitsForTheNextLoginOfABotAlreadyOnline) {
  RunServer s({"-auctionpendingtest"});
  // Entries are parted by semicolons and end in the amount: the one ending in :5 turns up as 5x
  // cannon_admiral in the setup row. The id in the queue comes from Fixture, while the rows use
  // the plain fixture key.
  const std::string queue = PlantedAuctionQueue();
  EXPECT_EQ(queue, "4:" + ServerLogger::Fixture("cannon_admiral") + ":5;2:" + ServerLogger::Fixture("rig_sail") +
                       ":2;0:flares:300;3:hell_fire:2")
      << "three fields an entry, the shipped ids";
  auto& bot = s.w.Connect("brixhuno:1");
  auto report = s.RunToEnd("auctionpending_server.csv");
  EXPECT_EQ(report["setup"], "pending for 990000001: 5x cannon_admiral; 2x rig_sail; 300x flares; 2x hell_fire");
  EXPECT_EQ(report["after_login"], "cannon_admiral=5/5 rig_sail=2/2 flares=300/300 hell_fire=2/2 pending_left=''");
  EXPECT_EQ(report["done"], "True");

  // The run started while the bot is on board: the queue waits for its next login.
  ServerLogger* logger = s.logger();
  ASSERT_NE(logger, nullptr);
  {
    engine::World::Scope scope(s.w.world());
    RunArgs args;
    args.bot = 1;
    args.report = "again.csv";
    logger->StartRoutine(AuctionPendingServerTest(*logger, args));
  }
  report = s.RunToEnd("again.csv");
  EXPECT_EQ(report["after_login"], "cannon_admiral=5/5 rig_sail=2/2 flares=300/300 hell_fire=2/2 pending_left='" +
                                       queue + "'");
  {
    engine::World::Scope scope(s.w.world());
    EXPECT_EQ(PlayerSaveUtility::LoadString(kBot1, AuctionManager::PendingRewardKey, ""), queue);
  }
  // Its next login delivers it.
  {
    engine::World::Scope c(*bot.world);
    bot.manager->StopClient();
  }
  s.w.StepSeconds(1.5, 0.1);
  auto& again = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(again, kBot1);
  engine::World::Scope scope(s.w.world());
  auto* ship = s.w.ServerShipOf(again);
  // Login and delivery are waited for separately; counting before the saved queue is empty could
  // miss part of it.
  ASSERT_TRUE(s.w.StepUntil([&] { return PlayerSaveUtility::LoadString(kBot1, AuctionManager::PendingRewardKey, "").empty(); }));
  const std::string cannon = ServerLogger::Fixture("cannon_admiral");
  auto* cannons = test::Part<PlayerCannonInventoryOnline>(ship);
  // Two deliveries of five make 10. Depot and equipped are added up because it does not matter
  // here where a cannon ended up; hell_fire gives 2 + 2 = 4.
  EXPECT_EQ(cannons->depotCannons.CountOf(cannon) + cannons->equippedCannons.CountOf(cannon), 10);
  EXPECT_EQ(test::Part<PlayerItemInventoryOnline>(ship)->GetItemAmount("hell_fire"), 4);
}

TEST(MardukRun, RoundsKeepTheLivingShipAndRefillTheEmptiedMap) {
  RunServer s({"-marduktest"});
  s.StartRoaming("marduk");
  // The ships of the first round by map.
  std::map<std::pair<int, int>, uint32_t> firstRound;
  {
    engine::World::Scope scope(s.w.world());
    for (const auto& h : s.Manager("marduk")->LiveShips()) {
      auto* loc = test::Part<MapLocationOnline>(&h->gameObject());
      firstRound[{loc->mapNumber.Value(), loc->mapLayer.Value()}] = test::Part<net::NetworkIdentity>(&h->gameObject())->netId();
    }
  }
  // Two ships on one map would share a key and leave a single entry, so this also proves that they
  // are on different maps.
  ASSERT_EQ(firstRound.size(), 2u);
  s.w.Connect("brixhuno:1");
  auto rows = s.RunToEnd("marduk_server.csv");
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  const std::string name = ServerLogger::Fixture("Marduk");
  engine::World::Scope scope(s.w.world());
  auto* m = s.Manager("marduk");
  ASSERT_NE(m, nullptr);

  EXPECT_EQ(rows["1_at_server_start"].rfind("eventActive=True 2 live: ", 0), 0u) << rows["1_at_server_start"];
  EXPECT_NE(rows["1_at_server_start"].find(" | next_round_utc=09:00 now_utc=08:00"), std::string::npos)
      << "an hourly round: " << rows["1_at_server_start"];
  // Cuts off the remark from " (expected" on; without one, find gives npos and the whole text
  // stays.
  auto census = [](const std::string& text) { return text.substr(0, text.find(" (expected")); };
  auto twoMaps = [](const std::string& text) {
    return text.rfind("2 live: ", 0) == 0 && text.find("8/1(hp ") != std::string::npos &&
           text.find("8/2(hp ") != std::string::npos;
  };
  EXPECT_TRUE(twoMaps(census(rows["3_next_hour_both_alive"]))) << rows["3_next_hour_both_alive"];
  EXPECT_EQ(rows["4_after_8_1_sunk"].rfind("1 live: 8/2(hp ", 0), 0u) << rows["4_after_8_1_sunk"];
  EXPECT_TRUE(twoMaps(census(rows["5_next_hour"]))) << rows["5_next_hour"];
  ASSERT_EQ(m->LiveShips().size(), 2u);
  for (const auto& h : m->LiveShips()) {
    auto* loc = test::Part<MapLocationOnline>(&h->gameObject());
    const uint32_t id = test::Part<net::NetworkIdentity>(&h->gameObject())->netId();
    // The extra parentheses keep the comma in {8, 2} from splitting the macro's arguments. A key
    // missing from the first round would give id 0.
    if (loc->mapLayer.Value() == 2) EXPECT_EQ(id, (firstRound[{8, 2}])) << "the survivor on 8/2 is kept";
    else EXPECT_NE(id, (firstRound[{8, 1}])) << "8/1 has a new ship";
  }

  // The census counts the living ships named so, not one at 0 hit points.
  NpcIdentityOnline* first = m->LiveShips()[0].Get();
  ASSERT_NE(first, nullptr);
  // The ship object stays in place with 0 hit points, so the count drops from 2 to 1 by hit points
  // and not by removal.
  first->currentHp = 0;
  EXPECT_EQ(MardukCensus(s.w.world(), name).rfind("1 live: ", 0), 0u);
  EXPECT_EQ(MardukCensus(s.w.world(), "Nobody"), "0 live: ");
}

TEST(MardukRun, WithoutTheBotTheRunEndsWithAnErrorRow) {
  RunServer s({"-marduktest"});
  s.StartRoaming("marduk");
  auto rows = s.RunToEnd("marduk_server.csv", 400);
  EXPECT_EQ(rows["error"], "bot never joined");
  // count is used here, since rows["done"] would add an empty entry to the map by looking.
  EXPECT_EQ(rows.count("done"), 0u);
  EXPECT_EQ(rows.count("2_bot_next_to_first_marduk"), 0u);
}

TEST(FreedomRun, SharedRewardAndForcedRoundOnTheShippedEvent) {
  RunServer s({"-freedomtest"});
  s.StartRoaming("freedom");
  s.w.Connect("brixhuno:1");
  s.w.Connect("brixhuno:2");
  auto rows = s.RunToEnd("freedom_server.csv");
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  const std::string& start = rows["1_startup_round"];
  EXPECT_EQ(start.rfind("ships=3 distinct_maps=3 ", 0), 0u) << start;
  EXPECT_NE(start.find(" in_1-8=True "), std::string::npos) << start;
  EXPECT_NE(start.find(" registered=True"), std::string::npos) << start;
  // With a round every 2 hours, 03:10 leads to 04:00, and 23:59 leads to midnight of the following
  // day.
  EXPECT_EQ(rows["1_schedule"], "next after 03:10 = 04:00 | after 23:59 = 04 00:00 | interval=2h count=3");
  // The rows name the template the server built the ship from.
  const std::string sprite = "sprite=" + ServerLogger::Fixture("Freedom");
  for (const char* h : {"2_heading_up-right", "2_heading_up-left", "2_heading_down-left", "2_heading_down-right"})
    EXPECT_EQ(rows[h], sprite) << h;
  EXPECT_EQ(rows["2_damaged_35pct"].rfind(sprite + " hp=", 0), 0u) << rows["2_damaged_35pct"];

  // The template's pearls shared 65/35 by damage.
  engine::World::Scope scope(s.w.world());
  auto* m = s.Manager("freedom");
  ASSERT_NE(m, nullptr);
  const std::string& sunk = rows["3_sunk_shared_reward"];
  long a = 0, b = 0, reward = 0;
  // All three numbers must be read. For a reward of 1000 the checks below want A near 650 and B
  // near 350, with 1 to spare for rounding.
  ASSERT_EQ(std::sscanf(sunk.c_str(), "A_pearl+%ld B_pearl+%ld (prefab %ld", &a, &b, &reward), 3) << sunk;
  EXPECT_GT(reward, 0);
  EXPECT_GT(a, b);
  EXPECT_NEAR(a + b, reward, 1);
  EXPECT_NEAR(static_cast<double>(a), reward * 0.65, 1);

  const std::string& next = rows["4_next_round"];
  EXPECT_EQ(next.rfind("old_survivors_left=0 (expected 0) B_partial_pearl+", 0), 0u) << next;
  long partial = -1;
  ASSERT_EQ(std::sscanf(next.c_str(), "old_survivors_left=0 (expected 0) B_partial_pearl+%ld", &partial), 1);
  EXPECT_NEAR(static_cast<double>(partial), reward / 10.0, 1);
  EXPECT_NE(next.find(" new=3 distinct=3 "), std::string::npos) << next;
  EXPECT_NE(next.find(" live=3"), std::string::npos) << next;
}

TEST(FreedomRun, WithoutShipsTheRunEndsWithNotEnoughShips) {
  // StartRoaming is not called here, so the run meets an event without ships. in_1-8 reads True
  // because an empty list of maps has none outside that range.
  RunServer s({"-freedomtest"});
  s.w.Connect("brixhuno:1");
  s.w.Connect("brixhuno:2");
  auto rows = s.RunToEnd("freedom_server.csv");
  EXPECT_EQ(rows["1_startup_round"], "ships=0 distinct_maps=0 maps= in_1-8=True name=- hp=- registered=True");
  EXPECT_EQ(rows["error"], "not enough ships");
  EXPECT_EQ(rows.count("done"), 0u);
}

TEST(ChampGlitterRun, GlittersFollowTheSwitchAndThePickUpsPay) {
  RunServer s({"-champglittertest"}, test::PlayerWorld::Sea::Shipped);
  s.w.Connect("brixhuno:1");
  auto rows = s.RunToEnd("champglitter_server.csv");
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  // The verdict is part of the key, so presence of the key is the check. It has to come before the
  // rows[key] lookups below, which would create missing keys.
  for (const char* key : {"PASS spawner_in_scene", "PASS off_none_on_13", "PASS on_spawns_13", "PASS on_spawns_1",
                          "PASS pickup_13", "PASS pickup_1", "PASS off_removed"})
    EXPECT_EQ(rows.count(key), 1u) << key;
  EXPECT_EQ(rows["PASS spawner_in_scene"], "champions glitter spawners=1 wasActive=False");
  // A sprite given as a lone ? or - counts as missing; the hyphen is literal as the last character
  // in the brackets.
  for (const char* key : {"PASS pickup_13", "PASS pickup_1"})
    EXPECT_FALSE(std::regex_search(rows[key], std::regex(R"( sprite=[?-] )"))) << key << ": " << rows[key];
  EXPECT_EQ(rows["SUMMARY"], "fails=0 restoredActive=False");
  engine::World::Scope scope(s.w.world());
  EXPECT_FALSE(ChampionsLeagueEventManager::Instance()->eventActive.Value()) << "the event's earlier state";
}

}  // namespace
}  // namespace tdw
