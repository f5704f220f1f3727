// The load-test server's logger on the real module list and "Player" template: its
// per-second statistics file, the starting goods of test bots, the run dispatch with its fake
// addresses and test clocks, and the helpers the scenario runs share.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <set>
#include <unordered_set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/RunFixtures.h"
#include "game/load_test/ServerLogger.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/player/ConnectionIp.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "support/PlayerWorld.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using namespace std::chrono_literals;

// The columns of the statistics file this test reads.
enum Col { kT, kPlayers, kSpawned = 10, kNpcsLive, kMonstersLive, kAppeared, kSunk, kDespawned, kLate, kBotGold };

std::vector<std::string> Split(const std::string& line, char sep = ',') {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string part;
  while (std::getline(s, part, sep)) out.push_back(part);
  return out;
}

std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  std::stringstream s(test::ReadText(p));
  std::string line;
  while (std::getline(s, line)) out.push_back(line);
  return out;
}

struct LoadTestServer {
  explicit LoadTestServer(std::vector<std::string> extra = {})
      : w(test::PlayerWorld::Sea::Quiet, {}, Args(reports.path(), std::move(extra))) {}
  static std::vector<std::string> Args(const std::filesystem::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"-loadtest", "-loadtestlog", dir.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  ServerLogger* logger() {
    auto* g = w.world().Find(ServerLogger::ObjectName);
    return g ? g->GetComponent<ServerLogger>() : nullptr;
  }
  std::vector<std::string> LastLine() { return Split(Lines(logger()->statsPath).back()); }
  // A computer ship or a sea monster of the real templates on map 1/1 at `offset` from its centre.
  engine::GameObject* Spawn(const char* prefab, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(prefab);
    if (!g) throw std::logic_error(std::string("no template ") + prefab);
    test::Part<net::NetworkIdentity>(g)->SetPrefabId(prefab);
    test::Part<MapLocationOnline>(g)->mapNumber = 1;
    test::Part<MapLocationOnline>(g)->mapLayer = 1;
    const auto c = MapGridLayout::Instance()->GetMapBounds(1, 1).center;
    g->transform().SetPosition({c.x + offset.x, c.y + offset.y, 0});
    w.server().Spawn(g);
    w.Step();
    return g;
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(ServerLogger, StatisticsFollowNpcsAndBotsAndArmEachBotOnce) {
  LoadTestServer s;
  ServerLogger* logger = s.logger();
  ASSERT_NE(logger, nullptr);
  engine::World::Scope scope(s.w.world());
  const std::string name =
      "server_" + util::FormatLocal(std::chrono::system_clock::time_point{std::chrono::seconds(test::PlayerWorld::kStartUnix)},
                                    "HHmmss") + ".csv";
  EXPECT_EQ(logger->statsPath, s.reports.path() / name);
  EXPECT_TRUE(s.w.world().LogContains("[LoadTest] server log: " + logger->statsPath.string()));
  const std::string text = test::ReadText(logger->statsPath);
  ASSERT_EQ(text.rfind(std::string(ReportWriter::ByteOrderMark) + ServerLogger::StatsHeader + "\n", 0), 0u);

  // Present in the first window: counted as appeared, not as appeared after 60 s.
  auto* sinking = s.Spawn(NpcShipPrefab::kName, {3, 0});
  auto* leaving = s.Spawn(NpcShipPrefab::kName, {-3, 0});
  s.Spawn(MonsterKinds::kBasePrefab, {0, 4});
  auto& bot = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(bot, 990000001);
  auto& plain = s.w.AddClient(990000000);   // a website account: bot number 0 is no bot
  auto& above = s.w.AddClient(990010000);   // a website account above the bot range
  auto& inside = s.w.AddClient(990000005);  // a website account in the range: no test token
  s.w.StepSeconds(1.5, 0.1);
  auto line = s.LastLine();
  EXPECT_EQ(line[kPlayers], "4");
  EXPECT_EQ(line[kNpcsLive], "2");
  EXPECT_EQ(line[kMonstersLive], "1");
  EXPECT_EQ(line[kAppeared], "2");
  EXPECT_EQ(line[kLate], "0");

  // The goods: what a fresh website account lacks, journalled by the logger.
  auto* botShip = s.w.ServerShipOf(bot);
  auto* plainShip = s.w.ServerShipOf(plain);
  auto* aboveShip = s.w.ServerShipOf(above);
  // The day's login calendar pays every new account a moment after its login: the goods are
  // compared once it has paid all four.
  ASSERT_TRUE(s.w.StepUntil([&] {
    for (auto* g : {botShip, plainShip, aboveShip, s.w.ServerShipOf(inside)}) {
      auto* calendar = test::Part<PlayerLoginBonusOnline>(g);
      if (!calendar || calendar->lastDayKey.Value().empty()) return false;
    }
    return true;
  }));
  auto gold = [](engine::GameObject* g) { return test::Part<PlayerWalletOnline>(g)->gold.Value(); };
  auto pearl = [](engine::GameObject* g) { return test::Part<PlayerWalletOnline>(g)->pearl.Value(); };
  auto coin = [](engine::GameObject* g) { return test::Part<PlayerWalletOnline>(g)->coin.Value(); };
  const std::string cannon = CannonDatabase::Instance()->cannons.front().cannonId;
  const std::string ammo = AmmoDatabase::Instance()->allAmmos.front().ammoId;
  auto cannons = [&](engine::GameObject* g) { return test::Part<PlayerCannonInventoryOnline>(g)->depotCannons.CountOf(cannon); };
  auto shots = [&](engine::GameObject* g) { return test::Part<PlayerAmmoInventoryOnline>(g)->GetAmmoAmount(ammo); };
  EXPECT_EQ(gold(botShip) - gold(plainShip), ServerLogger::StartGold);
  EXPECT_EQ(pearl(botShip) - pearl(plainShip), ServerLogger::StartPearls);
  EXPECT_EQ(coin(botShip) - coin(plainShip), ServerLogger::StartCoins);
  EXPECT_EQ(cannons(botShip) - cannons(plainShip), ServerLogger::StartCannons);
  EXPECT_EQ(shots(botShip) - shots(plainShip), ServerLogger::StartAmmo);
  EXPECT_EQ(test::Part<PlayerAmmoInventoryOnline>(botShip)->selectedAmmoId.Value(), ammo);
  EXPECT_EQ(gold(aboveShip), gold(plainShip)) << "an account above the bot range is not armed";
  EXPECT_EQ(gold(s.w.ServerShipOf(inside)), gold(plainShip)) << "only a test token's login is armed";
  EXPECT_EQ(logger->armed, (std::unordered_set<int>{990000001}));
  // The statistics line of a later second carries the bot's gold as the wallet has it.
  EXPECT_TRUE(s.w.StepUntil([&] { return s.LastLine()[kBotGold] == std::to_string(gold(botShip)); }))
      << s.LastLine()[kBotGold] << " vs " << gold(botShip);

  // A sunk ship and a removed one, each by its last hit points.
  test::Part<NpcIdentityOnline>(sinking)->ServerTakeDamage(test::Part<NpcIdentityOnline>(sinking)->currentHp.Value(), nullptr);
  s.w.server().Destroy(leaving);
  ASSERT_TRUE(s.w.StepUntil([&] { return s.LastLine()[kSunk] == "1" && s.LastLine()[kDespawned] == "1"; }));
  EXPECT_EQ(s.LastLine()[kNpcsLive], "0");

  // A relog gets no second set of goods.
  const int64_t before = gold(botShip);
  {
    engine::World::Scope c(*bot.world);
    bot.manager->StopClient();
  }
  s.w.StepSeconds(1.5, 0.1);
  auto& again = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(again, 990000001);
  s.w.StepSeconds(1.5, 0.1);
  EXPECT_EQ(gold(s.w.ServerShipOf(again)), before);

  // After a minute a new ship counts as a late one.
  s.w.StepSeconds(60, 0.5);
  s.Spawn(NpcShipPrefab::kName, {0, -3});
  s.w.StepSeconds(1.5, 0.1);
  line = s.LastLine();
  EXPECT_EQ(line[kAppeared], "3");
  EXPECT_EQ(line[kLate], "1");

  // A stopped server: the tracked ship is classified, and nothing is live.
  s.w.server().Shutdown();
  s.w.StepSeconds(1.5, 0.1);
  line = s.LastLine();
  for (Col c : {kPlayers, kSpawned, kNpcsLive, kMonstersLive, kBotGold}) EXPECT_EQ(line[c], "0") << c;
  EXPECT_EQ(std::stoi(line[kSunk]) + std::stoi(line[kDespawned]), 3);
  EXPECT_TRUE(logger->tracked.empty());
  // One line per window of at least a second.
  auto lines = Lines(logger->statsPath);
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_LT(std::stod(Split(lines[i - 1])[kT]), std::stod(Split(lines[i])[kT]));
  EXPECT_GT(lines.size(), 60u);
}

TEST(ServerLogger, DispatchStartsRunsInTableOrderAndInstallsTheTestHooks) {
  LoadTestServer s({"-islandwarserver", "-dailytest", "-trophytest", "-speedtest", "-buyalltest", "-coinbuytest",
                    "-loginbonustest", "-fakeip", "990000001=10.1.2.3,junk,990000002=1=2,x=9.9.9.9,990000002=10.0.0.7"});
  ServerLogger* logger = s.logger();
  ASSERT_NE(logger, nullptr);
  engine::World::Scope scope(s.w.world());
  std::vector<std::string> names;
  for (const auto& d : logger->dispatched) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TrophyServerTest", "SpeedServerTest", "IslandWarServer", "FakeIp",
                                              "LoginBonusServerTest", "CoinGrantForTest", "DailyMissionServerTest"}));
  EXPECT_EQ(logger->dispatched[0].args.mode, "-speedtest") << "the argument after the switch, whatever it is";
  EXPECT_EQ(logger->dispatched[0].args.bot, 1);

  EXPECT_EQ(logger->fakeIps, (std::unordered_map<int, std::string>{{990000001, "10.1.2.3"}, {990000002, "10.0.0.7"}}));
  EXPECT_TRUE(s.w.world().LogContains("[LoadTest] fake IPs: 2 (IP rule present in build: True)"));
  EXPECT_EQ(ConnectionIp::Of(990000001, std::string_view("127.0.0.1")), "10.1.2.3");
  EXPECT_EQ(ConnectionIp::Of(5, std::string_view("203.0.113.9")), "203.0.113.9");

  const auto lbStart = std::chrono::sys_days{std::chrono::year{2026} / 10 / 1} + 10h;
  ASSERT_TRUE(logger->lbClock);
  EXPECT_EQ(*logger->lbClock, lbStart);
  EXPECT_EQ(PlayerLoginBonusOnline::UtcNow(), lbStart);
  *logger->lbClock += 24h;
  EXPECT_EQ(PlayerLoginBonusOnline::UtcNow(), lbStart + 24h) << "the run moves time through its clock";
  const int warnings = logger->lbWarnings;
  engine::Log::Warning("[LoginBonus] test");
  engine::Log::Info("[LoginBonus] also counted at any level");
  engine::Log::Info("[Other] not counted");
  EXPECT_EQ(logger->lbWarnings, warnings + 2);

  ASSERT_TRUE(logger->dmClock);
  EXPECT_EQ(PlayerDailyMissionsOnline::UtcNow(), *logger->dmClock);
}

TEST(ServerLogger, DailyClockFindsTheFirstQualifyingDay) {
  const auto start = std::chrono::sys_days{std::chrono::year{2026} / 10 / 5} + 10h;
  auto keys = [](const DailyMissionDefinition& d, ServerLogger::TimePoint t) {
    std::set<std::string> out;
    for (const auto* m : d.PickForDay(util::FormatUtc(t, "yyyy-MM-dd"), std::max(1, d.TierForLevel(1))))
      out.insert(m->requirementKey);
    return out;
  };
  auto qualifies = [&](const DailyMissionDefinition& d, ServerLogger::TimePoint t) {
    auto k = keys(d, t);
    return k.count("hit_npc") && k.count("sink_npc") && k.count("kill_monster");
  };
  engine::World bare;
  engine::World::Scope scope(bare);
  EXPECT_EQ(ServerLogger::FindDailyTestDate(start), start) << "no definition: the clock stays at the start";
  // Three of six kinds a day, drawn by the day key: the three wanted ones meet on some later day.
  DailyMissionDefinition::Data drawn;
  drawn.missionsPerDay = 3;
  drawn.pool = {{"a", "hit_npc"},  {"b", "sink_npc"},       {"c", "kill_monster"},
                {"d", "chest_open"}, {"e", "glitter_pickup"}, {"f", "quest_complete"}};
  for (size_t i = 0; i < drawn.pool.size(); ++i) drawn.pool[i].category = drawn.pool[i].id;
  const auto* definition = DailyMissionDefinition::Build(bare, drawn);
  ASSERT_NE(definition, nullptr);
  const auto found = ServerLogger::FindDailyTestDate(start);
  ASSERT_LT(found, start + std::chrono::days(3000));
  EXPECT_GT(found, start) << "the first day does not qualify with this pool; pick another pool if the draw changes";
  EXPECT_TRUE(qualifies(*definition, found));
  for (auto t = start; t < found; t += 24h) EXPECT_FALSE(qualifies(*definition, t)) << util::FormatUtc(t, "yyyy-MM-dd");
  // A pool that never has all three: the clock stands 3000 days on.
  DailyMissionDefinition::Data none;
  none.randomize = false;
  none.missionsPerDay = 3;
  none.pool = {{"a", "hit_npc"}, {"b", "sink_npc"}, {"c", "glitter_pickup"}};
  engine::World other;
  engine::World::Scope otherScope(other);
  DailyMissionDefinition::Build(other, none);
  EXPECT_EQ(ServerLogger::FindDailyTestDate(start), start + std::chrono::days(3000));
}

TEST(ServerLogger, HelpersOfTheRuns) {
  LoadTestServer s;
  ServerLogger* logger = s.logger();
  ASSERT_NE(logger, nullptr);
  engine::World::Scope scope(s.w.world());

  // Reports: appended, the byte-order mark only at the start, commas turned into semicolons.
  {
    ReportWriter w = ServerLogger::OpenReport("helpers.csv");
    ServerLogger::T(w, "setup", "a,b,c");
    ServerLogger::T(w, "flag", true);
    ServerLogger::T(w, "ratio", 0.5);
    ServerLogger::T(w, "none", std::nullopt);
  }
  {
    ReportWriter w = ServerLogger::OpenReport("helpers.csv");
    ServerLogger::T(w, "count", int64_t{-12});
  }
  EXPECT_EQ(test::ReadText(s.reports.path() / "helpers.csv"),
            std::string(ReportWriter::ByteOrderMark) + "setup,a;b;c\nflag,True\nratio,0.5\nnone,\ncount,-12\n");

  // No bot within 300 s of real time: one error row, written only when the time is up.
  ReportWriter waits = ServerLogger::OpenReport("wait.csv");
  std::vector<engine::GameObject*> found{nullptr};
  logger->StartRoutine(logger->WaitForBots(waits, {990000005}, found));
  s.w.StepSeconds(295, 5);
  EXPECT_EQ(test::ReadText(s.reports.path() / "wait.csv"), std::string(ReportWriter::ByteOrderMark));
  s.w.StepSeconds(10, 5);
  EXPECT_EQ(test::ReadText(s.reports.path() / "wait.csv"), std::string(ReportWriter::ByteOrderMark) + "error,bot never joined\n");
  EXPECT_TRUE(found.empty());

  auto& bot = s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(bot, 990000002);
  auto* ship = s.w.ServerShipOf(bot);
  EXPECT_EQ(ServerLogger::FindPlayer(990000002), ship);
  EXPECT_EQ(ServerLogger::FindPlayer(990000003), nullptr);
  logger->StartRoutine(logger->WaitForBots(waits, {990000002}, found));
  s.w.Step(2);
  EXPECT_EQ(found, (std::vector<engine::GameObject*>{ship}));

  // A command's server body with the owner's checks and effects.
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(ship);
  const std::string other = AmmoDatabase::Instance()->allAmmos.back().ammoId;
  ammo->ServerAddAmmo(other, 5);
  auto select = ServerLogger::UserCode(*ammo, "CmdSelectAmmo");
  ASSERT_TRUE(select);
  EXPECT_TRUE((*select)(other));
  EXPECT_EQ(ammo->selectedAmmoId.Value(), other);
  EXPECT_FALSE(ServerLogger::UserCode(*ammo, "CmdNoSuchCommand"));
  EXPECT_FALSE(ServerLogger::UserCode(*ammo, "TargetRefreshSelectedAmmo")) << "a call to the client is no command";

  // Creatures near the points go; those farther, on another map or without a list, stay.
  engine::Handle<engine::GameObject> nearNpc = s.Spawn(NpcShipPrefab::kName, {10, 0});
  engine::Handle<engine::GameObject> nearMonster = s.Spawn(MonsterKinds::kBasePrefab, {10, 1});
  engine::Handle<engine::GameObject> far = s.Spawn(NpcShipPrefab::kName, {-20, 0});
  auto gone = [](const engine::Handle<engine::GameObject>& h) { return !h || h->Destroyed(); };
  const auto c = MapGridLayout::Instance()->GetMapBounds(1, 1).center;
  ServerLogger::ClearCreaturesNear(1, 1, {}, 100);
  ServerLogger::ClearCreaturesNear(2, 1, {{c.x + 10, c.y}}, 5);
  s.w.Step();
  EXPECT_FALSE(gone(nearNpc));
  ServerLogger::ClearCreaturesNear(1, 1, {{c.x + 10, c.y}}, 5);
  s.w.Step();
  EXPECT_TRUE(gone(nearNpc));
  EXPECT_TRUE(gone(nearMonster));
  EXPECT_FALSE(gone(far));

  // Place: the nearest water of the spot, on that map.
  const auto water = WorldBlocker::GetNearestWater({c.x + 5, c.y + 5});
  ServerLogger::Place(ship, {c.x + 5, c.y + 5}, 1, 1, {1, 0});
  s.w.Step(2);
  const auto at = ship->transform().position();
  EXPECT_NEAR(at.x, water.x, 0.6);
  EXPECT_NEAR(at.y, water.y, 0.6);
  EXPECT_EQ(test::Part<MapLocationOnline>(ship)->mapNumber.Value(), 1);

  // The ranking store: guild tags match exactly; an account not listed has -1.
  auto* ranking = RankingManagerOnline::Instance();
  ASSERT_NE(ranking, nullptr);
  ranking->ServerSaveGuildSnapshot(77, "Sea Wolves", "SW", 1234);
  ranking->ServerSavePlayerSnapshot(990000009, "Bot9", 4321, 0, 0, 0, 0, 0, 3, 0, 0, 0);
  auto guild = ServerLogger::FindGuild("SW");
  ASSERT_TRUE(guild);
  EXPECT_EQ(guild->guildId, 77);
  EXPECT_FALSE(ServerLogger::FindGuild("sw"));
  EXPECT_EQ(ServerLogger::PlayerRankXp(990000009), 4321);
  EXPECT_EQ(ServerLogger::PlayerRankXp(990000777), -1);

  // DiskLong reads only what is on disk.
  std::filesystem::create_directories(s.w.dir().path() / "data" / "players");
  test::WriteText(s.w.dir().path() / "data" / "players" / "player_424242.dat",
                  "\tWallet_Gold\t5\nLevel\tnine\nWallet_Gold\t123\nLevel\t7x\n");
  EXPECT_EQ(ServerLogger::DiskLong(424242, "Wallet_Gold"), 123);
  EXPECT_EQ(ServerLogger::DiskLong(424242, "Level"), -1);
  EXPECT_EQ(ServerLogger::DiskLong(424242, "Missing"), -1);
  EXPECT_EQ(ServerLogger::DiskLong(424243, "Wallet_Gold"), -1);

  // SegmentLand: closer than 0.1 the midpoint and the end, in that order.
  std::vector<engine::Vec2> tested;
  auto record = [&](engine::Vec2 p) {
    tested.push_back(p);
    return false;
  };
  EXPECT_FALSE(ServerLogger::SegmentLand({0, 0}, {0.08f, 0}, record));
  ASSERT_EQ(tested.size(), 2u);
  EXPECT_FLOAT_EQ(tested[0].x, 0.04f);
  EXPECT_FLOAT_EQ(tested[1].x, 0.08f);
  tested.clear();
  EXPECT_TRUE(ServerLogger::SegmentLand({0, 0}, {1, 0}, [&](engine::Vec2 p) { return record(p) || p.x > 0.5f; }));
  EXPECT_EQ(tested.size(), 11u) << "stops at the first accepted point of 20";

  // The fixture table: the shipped one loads; a row replaces the run's name.
  EXPECT_NE(RunFixtures::Instance(), nullptr);
  EXPECT_EQ(ServerLogger::Fixture("Kraken"), "Kraken");
  TableErrors errors;
  auto table = RunFixtures::Parse(R"({"fixtures":[{"name":"Kraken","entry":"kraken_boss"}]})", errors);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Resolve("Kraken"), "kraken_boss");
  EXPECT_EQ(table->Resolve("Other"), "Other");
  for (const char* bad : {R"({"fixtures":[{"name":"A","entry":""}]})",
                          R"({"fixtures":[{"name":"A","entry":"x"},{"name":"A","entry":"y"}]})",
                          R"({"fixtures":[{"name":"A","entry":"x","extra":1}]})", R"({"rows":[]})"}) {
    TableErrors e;
    EXPECT_FALSE(RunFixtures::Parse(std::string(bad), e)) << bad;
    EXPECT_FALSE(e.empty()) << bad;
  }
}

TEST(ServerLogger, IslandWarHandlesAreGamerTags) {
  const auto& names = ServerLogger::IslandWarForeignNames();
  ASSERT_EQ(names.size(), 45u);
  std::set<std::string_view> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  for (auto n : names) {
    EXPECT_GE(n.size(), 7u) << n;
    EXPECT_LE(n.size(), 12u) << n;
    for (char ch : n) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') << n;
  }
}

}  // namespace
}  // namespace tdw
