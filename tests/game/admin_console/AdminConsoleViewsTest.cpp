// The console's read views and the routes that wrap them, on the real server world with
// logged-in client worlds: field order and number texts exactly as the console page reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/admin/AdminSystem.h"
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/admin_console/ModerationManager.h"
#include "game/admin_console/ServerFrameStats.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "ConsoleRig.h"
#include "support/PlayerWorld.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
namespace Ops = AdminConsoleOps;

// Runs the job directly on the calling thread, with no socket or token involved. A status other
// than 200 fails the test but does not stop it. A missing body comes back as "", which then makes
// a caller's JSON parse throw.
std::string Route(const std::string& path, AdminConsoleServer::Params query = {}) {
  AdminConsoleServer::Job job;
  job.method = "GET";
  job.path = path;
  job.query = std::move(query);
  AdminConsoleServer::Handle(job);
  EXPECT_EQ(job.status, 200) << path;
  return job.responseJson.value_or("");
}

// Writes the values straight into the server ship's components. Pearls and death are derived: 1500
// gold gives 150 pearls, 20 gold gives 2, and hp 0 marks the ship dead. Coins and the elite values
// are the same for each dressed ship, so the expected texts repeat them.
void Dress(engine::GameObject* g, int64_t gold, int level, int hp, const std::string& tag) {
  Part<PlayerWalletOnline>(g)->gold = gold;
  Part<PlayerWalletOnline>(g)->pearl = gold / 10;
  Part<PlayerWalletOnline>(g)->coin = 3;
  Part<PlayerLevelOnline>(g)->currentLevel = level;
  Part<PlayerStatsOnline>(g)->eliteLevel = 2;
  Part<PlayerStatsOnline>(g)->elitePoint = 40;
  Part<PlayerStatsOnline>(g)->currentHp = hp;
  Part<PlayerStatsOnline>(g)->maxHp = 2000;
  Part<PlayerStatsOnline>(g)->isDead = hp == 0;
  Part<PlayerGuildOnline>(g)->guildTag = tag;
}

// Leaves an account that exists only as a save. The flush has to come before the release: the
// release drops the copy in memory, and a later view must then load the account again. Fields not
// passed in `more` stay unsaved, which the detail view shows as 0.
void Saved(int acc, const std::string& name, int64_t gold, std::initializer_list<std::pair<const char*, int64_t>> more = {}) {
  PlayerSaveUtility::SaveString(acc, "PlayerName", name);
  PlayerSaveUtility::SaveLong(acc, "Wallet_Gold", gold);
  for (const auto& [k, v] : more) PlayerSaveUtility::SaveLong(acc, k, v);
  PlayerSaveUtility::FlushNow(acc);
  PlayerSaveUtility::ReleaseFromMemory(acc);
}

// At most three decimals, rounded, with trailing zeros dropped and no exponent: 1.23456 becomes
// 1.235, 0.0005 rounds up to 0.001, 66.5 keeps one decimal and 1e7 is written out in full.
TEST(AdminConsoleViews, NumberTextOfFloats) {
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{2, "2"}, {-1, "-1"}, {1.23456, "1.235"}, {0.0005, "0.001"}, {66.5, "66.5"}, {1e7, "10000000"}})
    EXPECT_EQ(Ops::F(c.v), c.text) << c.v;
}

// One world is set up once and read by each view in turn, so the order matters. Later steps move a
// ship to another map, create the moderation register and mute account 12, and the texts expected
// before those steps would no longer match after them.
TEST(AdminConsoleViews, StatusOnlineLiveAndDetailOnTheRealServer) {
  PlayerWorld pw;
  engine::World& w = pw.world();
  const int64_t now = PlayerWorld::kStartUnix;
  auto& a = pw.AddClient(12, {}, "Deniz");
  auto& b = pw.AddClient(7, {}, "Yelken");
  auto& c = pw.AddClient(9, {}, "Kalan");
  engine::GameObject* sa = pw.ServerShipOf(a);
  engine::GameObject* sb = pw.ServerShipOf(b);
  engine::GameObject* sc = pw.ServerShipOf(c);
  // Connection ids are handed out by the server, so they are read here and built into the expected
  // texts instead of being assumed.
  const int connA = sa->GetComponent<net::NetworkIdentity>()->connectionToClient()->connectionId();
  const int connB = sb->GetComponent<net::NetworkIdentity>()->connectionToClient()->connectionId();

  // Saved accounts: a permanent ban from in game, and a mute in force with a ban that ends now.
  Saved(30, "Kaptan12", 900, {{"Wallet_Pearl", 8}, {"Level", 14}, {"TotalXp", 5000}, {"RankBattle", 66}, {"StaffBanUntil", -1}});
  // The second that ends a ban no longer counts as banned: with the clock at `now`, this account
  // must show banned false, while its mute still has 100 seconds to run.
  Saved(31, "Susan", 1, {{"StaffMuteUntil", now + 100}, {"StaffBanUntil", now}});

  // Disconnected: its ship is kept in the world, counts as offline, and shows its own points.
  Part<PlayerRankingStatsOnline>(sc)->battlePoint = 777;
  c.manager->StopClient();
  // The server needs frames to notice the disconnect and hand the ship to the keeper. `sc` still
  // points to that same ship afterwards, which is why it can be written to below.
  ASSERT_TRUE(pw.StepUntil([&] { return PlayerOfflineKeeper::ServerFindOfflineShip(9) != nullptr; }));
  // Three different numbers tell the sources apart: 777 before the disconnect, 778 on the kept
  // ship, and 5 written to the save. Only a view that reads the kept ship itself answers 778.
  Part<PlayerRankingStatsOnline>(sc)->battlePoint = 778;
  PlayerSaveUtility::SaveLong(9, "RankBattle", 5);
  PlayerSaveUtility::SaveString(9, "PlayerName", "Kalan");
  PlayerSaveUtility::FlushNow(9);

  // Dressed after the last stepping of the world. No frame is stepped between here and the reads
  // of the views, so movement, healing or buffs cannot change the values set directly.
  Dress(sa, 1500, 9, 1800, "KRL");
  Dress(sb, 20, 3, 0, "");
  Part<PlayerRankingStatsOnline>(sa)->battlePoint = 321;
  Part<PlayerStatsOnline>(sa)->totalXp = 4321;
  Part<PlayerWalletOnline>(sa)->voodooCrates = 2;
  Part<PlayerWalletOnline>(sa)->bokorUsed = 11;
  Part<AdminSystem>(sa)->role = StaffRole::Moderator;
  Part<PlayerStatsOnline>(sa)->currentHp = 1800;
  // Coordinates that a float holds exactly, so their texts are exact: 10.25 and -3.5.
  sa->transform().SetPosition({10.25f, -3.5f, 0});
  sb->transform().SetPosition({1000, 2000, 0});
  auto* la = Part<MapLocationOnline>(sa);
  auto* lb = Part<MapLocationOnline>(sb);
  // The second ship goes to the next map number on the same layer, so the live view has two
  // distinct maps to list.
  lb->mapNumber = la->mapNumber.Value() + 1;
  lb->mapLayer = la->mapLayer.Value();
  // Each end time is a case against `now`: an end 90 seconds ahead gives left 90 and one second
  // ahead gives left 1, while an end at `now`, in the past or 0 is left out. Gunner support is a
  // flag without an end and is reported as left -1.
  auto* buffs = Part<PlayerTimedBuffOnline>(sa);
  buffs->crystalBlessingEndUnix = now;  // ends exactly now: left out
  buffs->repairmanJohnEndUnix = now + 90;
  buffs->fuseBoyEndUnix = 0;
  buffs->gunLoaderEndUnix = now + 1;
  buffs->mojoDeckEndUnix = now - 5;
  buffs->hasGunnerSupport = true;
  // Only the first connection gets a round trip time; the second ship's expected ping is therefore
  // 0.
  pw.network().SetRoundTripMs(connA, 42.5);
  // Pins the clock again after the frames stepped above, because the remaining buff seconds and
  // the time stamp in milliseconds are compared exactly.
  w.utc().SetFixedUnixSeconds(now);

  // --- online players ---
  EXPECT_EQ(Ops::OnlinePlayersJson(),
            R"([{"acc":12,"name":"Deniz","gold":1500,"pearl":150,"coin":3,"level":9,"elite":2,"hp":1800,"dead":false,"guild":"KRL","role":1,"conn":)" +
                std::to_string(connA) +
                R"(},{"acc":7,"name":"Yelken","gold":20,"pearl":2,"coin":3,"level":3,"elite":2,"hp":0,"dead":true,"guild":"","role":0,"conn":)" +
                std::to_string(connB) + "}]");
  EXPECT_EQ(Ops::FindOnline(9), nullptr) << "a kept ship is not online";
  EXPECT_EQ(Ops::FindConn(12)->connectionId(), connA);
  EXPECT_EQ(Ops::FindOnline(0), nullptr);

  // --- live world ---
  const std::string speedA = Ops::F(Part<ShipMovement>(sa)->GetCurrentMoveSpeed());
  // The test does not choose speed or ammo, so the expected text takes both from the ships, with
  // speed formatted by the same function as the other expected decimals.
  const std::string speedB = Ops::F(Part<ShipMovement>(sb)->GetCurrentMoveSpeed());
  const std::string ammoA = Part<PlayerAmmoInventoryOnline>(sa)->selectedAmmoId.Value();
  const std::string ammoB = Part<PlayerAmmoInventoryOnline>(sb)->selectedAmmoId.Value();
  auto* layout = MapGridLayout::Instance();
  ASSERT_NE(layout, nullptr);
  // Builds the expected entry from the layout's bounds at the moment of the call, as centre minus
  // and plus extents. It must be called while the shipped layout is in place, or it would describe
  // other bounds.
  auto mapEntry = [&](int map, int layer) {
    const MapBox box = layout->GetMapBounds(map, layer);
    const std::string key = std::to_string(map) + "/" + std::to_string(layer);
    return R"({"key":")" + key + R"(","minX":)" + Ops::F(box.center.x - box.extents.x) + R"(,"maxX":)" +
           Ops::F(box.center.x + box.extents.x) + R"(,"minY":)" + Ops::F(box.center.y - box.extents.y) + R"(,"maxY":)" +
           Ops::F(box.center.y + box.extents.y) + "}";
  };
  const int map = la->mapNumber.Value(), layer = la->mapLayer.Value();
  const std::string live = Ops::LiveWorldJson();
  EXPECT_EQ(live,
            R"({"t":)" + std::to_string(now * 1000) +
                R"(,"players":[{"acc":12,"name":"Deniz","guild":"KRL","x":10.25,"y":-3.5,"map":)" + std::to_string(map) +
                R"(,"layer":)" + std::to_string(layer) + R"(,"hp":1800,"maxHp":2000,"dead":false,"level":9,"eliteLevel":2,"elitePoint":40,"speed":)" +
                speedA + R"(,"ammo":")" + ammoA +
                R"(","invisible":false,"role":1,"ping":42.5,"bot":-1,"buffs":[{"id":"repairman","left":90},{"id":"gun_loader","left":1},{"id":"gunner_support","left":-1}]},)" +
                R"({"acc":7,"name":"Yelken","guild":"","x":1000,"y":2000,"map":)" + std::to_string(map + 1) + R"(,"layer":)" +
                std::to_string(layer) + R"(,"hp":0,"maxHp":2000,"dead":true,"level":3,"eliteLevel":2,"elitePoint":40,"speed":)" + speedB +
                R"(,"ammo":")" + ammoB + R"(","invisible":false,"role":0,"ping":0,"bot":-1,"buffs":[]}],"maps":[)" +
                mapEntry(map, layer) + "," + mapEntry(map + 1, layer) + "]}");
  // One entry per distinct map, none for a map 1 unit wide.
  Part<MapLocationOnline>(sb)->mapNumber = map;
  // Both ships now share a map. The closing brackets in the searched text prove that no second
  // entry follows.
  EXPECT_NE(Ops::LiveWorldJson().find(R"("maps":[)" + mapEntry(map, layer) + "]}"), std::string::npos);
  // A copy, put back below, so that the later call of the live route works on the real layout
  // again.
  const WorldLayoutSettings shipped = layout->layout;
  layout->layout.mapWorldWidth = 1;
  EXPECT_NE(Ops::LiveWorldJson().find(R"("maps":[]})"), std::string::npos);
  layout->layout = shipped;

  // --- server status ---
  w.time().unscaledTime = 59.9;
  // Uptime is cut to whole seconds, 59.9 to 59. The frame rate comes from this frame's length, 1 /
  // 0.02 = 50, and not from the frame statistics, whose average of about 21 ms would give 47.
  w.time().unscaledDeltaTime = 0.02f;
  ServerFrameStats& frames = ServerFrameStats::For(w);
  // Clears what the frames stepped so far have recorded; without this the average and maximum
  // would depend on how long the setup took.
  frames = ServerFrameStats{};
  // The average is (12.34 + 30) / 2 = 21.17, shown as 21.2. These two figures keep one decimal
  // even when it is zero, so the maximum reads 30.0 and not 30.
  frames.Add(12.34f, 0);
  frames.Add(30, 10);
  // The account writer works on its own thread: the status and the figures it is compared with
  // are read once its queue is empty, so that no write lands between the two reads.
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  EXPECT_EQ(Ops::ServerStatusJson(), R"({"serverActive":true,"online":2,"connections":2,"events":)" +
                                         std::to_string(ServerAuditLog::TotalEvents()) +
                                         R"(,"uptimeSec":59,"fps":50,"frameMsAvg":21.2,"frameMsMax":30.0,"hitches":0,"disk":)" +
                                         AtomicFileUtility::WriterStatsJson() + R"(,"audit":)" + ServerAuditLog::DiskStatusJson() + "}");
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // prefix of the answer.
  EXPECT_EQ(Route("/api/status").rfind(R"({"ok":true,"status":{"serverActive":true,)", 0), 0u);

  // --- player detail ---
  EXPECT_EQ(Ops::PlayerDetailJson(12),
            R"({"found":true,"acc":12,"online":true,"name":"Deniz","gold":1500,"pearl":150,"coin":3,"level":9,"totalXp":4321,"bp":321,"voodooCrates":2,"bokorUsed":11,"banned":false,"muted":false})");
  EXPECT_EQ(Ops::PlayerDetailJson(30),
            R"({"found":true,"acc":30,"online":false,"name":"Kaptan12","gold":900,"pearl":8,"coin":0,"level":14,"totalXp":5000,"bp":66,"voodooCrates":0,"bokorUsed":0,"banned":true,"muted":false})");
  // Looking at an offline account loads its save. Without the release, each account looked at
  // would stay in memory.
  EXPECT_FALSE(PlayerSaveUtility::IsLoaded(30)) << "the offline account's data is released";
  EXPECT_NE(Ops::PlayerDetailJson(31).find(R"("banned":false,"muted":true})"), std::string::npos);
  const std::string kept = Ops::PlayerDetailJson(9);
  EXPECT_NE(kept.find(R"("online":false,"name":"Kalan")"), std::string::npos) << kept;
  EXPECT_NE(kept.find(R"("bp":778,)"), std::string::npos) << "the kept ship's points, not the saved 5: " << kept;
  // Ids of 0 and below are answered without an account number, while a positive id that nobody has
  // is echoed back.
  EXPECT_EQ(Ops::PlayerDetailJson(0), R"({"found":false})");
  EXPECT_EQ(Ops::PlayerDetailJson(-3), R"({"found":false})");
  EXPECT_EQ(Ops::PlayerDetailJson(99), R"({"found":false,"acc":99})");
  {
    // Holds the file writer back so that the save of account 40 is still queued when the view asks
    // for it. The block ends the stall before the rest of the test goes on.
    test::WriterStall stall(AtomicFileUtility::For(w));
    PlayerSaveUtility::SaveString(40, "PlayerName", "Yolda");
    PlayerSaveUtility::FlushNow(40);
    EXPECT_EQ(Ops::PlayerDetailJson(40),
              R"({"found":true,"acc":40,"online":false,"name":"Yolda","gold":0,"pearl":0,"coin":0,"level":0,"totalXp":0,"bp":0,"voodooCrates":0,"bokorUsed":0,"banned":false,"muted":false})")
        << "found through the queued write";
  }
  // Nothing has created the register yet, so the bans and mutes seen so far came from the saved
  // fields alone.
  EXPECT_EQ(ModerationManager::Instance(), nullptr);
  // Account 50 has no save at all; the ban by itself must be enough for it to be found, with an
  // empty name and zeros.
  ModerationManager::Ensure()->Ban(50, std::chrono::minutes(10), "hile", "console");
  ModerationManager::Ensure()->Mute(12, std::chrono::minutes(10), "", "console");
  EXPECT_EQ(Ops::PlayerDetailJson(50),
            R"({"found":true,"acc":50,"online":false,"name":"","gold":0,"pearl":0,"coin":0,"level":0,"totalXp":0,"bp":0,"voodooCrates":0,"bokorUsed":0,"banned":true,"muted":false})")
        << "found only through the register";
  EXPECT_NE(Ops::PlayerDetailJson(12).find(R"("banned":false,"muted":true})"), std::string::npos);

  // The route adds the account's audit history, newest first.
  const auto detail = nlohmann::ordered_json::parse(Route("/api/player", {{"ACC", " 12 "}}));
  // Getting account 12 back also shows that the route accepts the parameter name in capitals and
  // ignores the spaces around the number.
  EXPECT_EQ(detail.at("player").at("acc"), 12);
  ASSERT_FALSE(detail.at("history").empty());
  // Starts at the largest value so that the first entry passes. The strict comparison then
  // requires falling ids and rules out a repeated entry.
  int64_t lastId = INT64_MAX;
  bool login = false;
  for (const auto& e : detail.at("history")) {
    EXPECT_EQ(e.at("acc"), 12);
    EXPECT_LT(e.at("id").get<int64_t>(), lastId);
    lastId = e.at("id").get<int64_t>();
    login = login || e.at("kind") == "player.login";
  }
  EXPECT_TRUE(login);
  const auto online = nlohmann::ordered_json::parse(Route("/api/online"));
  // The ordered JSON type keeps the keys as they were written, so this is the first key of the
  // answer text.
  EXPECT_EQ(online.begin().key(), "ok");
  EXPECT_EQ(online.at("players").size(), 2u);
  EXPECT_EQ(nlohmann::ordered_json::parse(Route("/api/live")).at("live").at("players").size(), 2u);

  // A login still under way is not found.
  auto& pending = pw.Connect("slow-60:Bekleyen");
  (void)pending;
  EXPECT_EQ(Ops::PlayerDetailJson(60), R"({"found":false,"acc":60})");
  EXPECT_EQ(Ops::FindOnline(60), nullptr);
  // The held login is let go only after both checks, since account 60 could otherwise come online
  // before them.
  pw.site().ReleaseSlow();
}

TEST(AdminConsoleViews, AccountSearchAndCatalogues) {
  PlayerWorld pw;
  auto& online = pw.AddClient(12, {}, "Deniz");
  (void)online;
  Saved(5, "Kaptan12", 1);
  // This id contains "12" but must not turn up in the search for 12: an id matches only as a
  // whole, a name also in part.
  Saved(120, "Foo", 1);
  Saved(33, "deniz kurdu", 1);
  // Sixty accounts are more than the default limit of 50 and fewer than 200, so the size of a
  // result shows which limit was applied.
  for (int acc = 200; acc < 260; ++acc) Saved(acc, "Tayfa", 1);
  // File names whose id is not a number, or is 0, must be skipped. The empty search below would
  // otherwise list account 0 ahead of account 5.
  test::WriteText(pw.world().persistentDataPath() / "players" / "player_abc.dat", "");
  test::WriteText(pw.world().persistentDataPath() / "players" / "player_0.dat", "");
  // The saves are written by the file writer's threads: on disk before the search reads them.
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(30000));

  // Keeps the order of the results, so the comparisons below check the ascending ids as well as
  // the matches.
  auto ids = [](const std::string& json) {
    std::vector<int> out;
    for (const auto& r : nlohmann::ordered_json::parse(json)) out.push_back(r.at("acc"));
    return out;
  };
  EXPECT_EQ(Ops::SearchAccountsJson(" 12 ", 50),
            R"([{"acc":5,"name":"Kaptan12","online":false},{"acc":12,"name":"Deniz","online":true}])")
      << "digits match names and the id";
  EXPECT_EQ(ids(Ops::SearchAccountsJson("DENIZ", 50)), (std::vector<int>{12, 33}));
  EXPECT_EQ(ids(Ops::SearchAccountsJson("", 3)), (std::vector<int>{5, 12, 33}));
  // A limit out of range falls back to 50 and is not clamped: if 500 were cut to 200, all 60
  // accounts would come back.
  for (int limit : {500, 0, -1}) EXPECT_EQ(ids(Ops::SearchAccountsJson("tayfa", limit)).size(), 50u) << limit;
  EXPECT_EQ(ids(Ops::SearchAccountsJson("tayfa", 200)).size(), 60u);
  EXPECT_FALSE(PlayerSaveUtility::IsLoaded(200)) << "released after reading the name";
  EXPECT_EQ(nlohmann::ordered_json::parse(Route("/api/search", {{"q", "foo"}})).at("results").at(0).at("acc"), 120);

  // The catalogue lists every table in order; the buff catalogue is fixed.
  const auto items = nlohmann::ordered_json::parse(Ops::ItemCatalogJson());
  // Rows with an empty id are left out of the catalogue, so only the others are counted, each
  // adding 1.
  size_t expected = 0;
  for (const auto& e : ItemDatabase::Instance()->items) expected += !e.itemId.empty();
  for (const auto& e : AmmoDatabase::Instance()->allAmmos) expected += !e.ammoId.empty();
  for (const auto& e : CannonDatabase::Instance()->cannons) expected += !e.cannonId.empty();
  for (const auto& e : SailDatabase::Instance()->sails) expected += !e.sailId.empty();
  for (const auto& e : HarpoonDatabase::Instance()->harpoons) expected += !e.harpoonId.empty();
  ASSERT_EQ(items.size(), expected);
  const auto& first = ItemDatabase::Instance()->items.front();
  EXPECT_EQ(items.front().at("id"), first.itemId);
  // An item without a display name is listed under its id. This check and the one on the last
  // harpoon rely on those two rows having an id, as they would otherwise not be in the list.
  EXPECT_EQ(items.front().at("name"), (first.displayName.empty() ? first.itemId : first.displayName) + " · eşya");
  const auto& lastHarpoon = HarpoonDatabase::Instance()->harpoons.back();
  EXPECT_EQ(items.back().at("id"), lastHarpoon.harpoonId);
  EXPECT_TRUE(items.back().at("name").get<std::string>().ends_with(" · zıpkın"));
  const auto route = nlohmann::ordered_json::parse(Route("/api/items"));
  EXPECT_EQ(route.at("items"), items);
  std::vector<std::string> buffIds;
  for (const auto& b : route.at("buffs")) buffIds.push_back(b.at("id"));
  // The ids are spelled as in the buff list of the live view, so the page can match the two.
  EXPECT_EQ(buffIds, (std::vector<std::string>{"repairman", "fuse_boy", "gun_loader", "crystal", "mojo_deck", "gunner_support"}));
  // The raw string needs its own delimiter because the text contains a closing bracket followed by
  // a quote, which would end a plain one. The entry is marked as not timed, in line with the -1
  // seconds left in the live view.
  EXPECT_EQ(route.at("buffs").back().dump(), R"j({"id":"gunner_support","tr":"Topçu Desteği (kalıcı)","en":"Gunner Support (permanent)","timed":false})j");
}

TEST(AdminConsoleViews, SearchWithoutASaveFolderIsEmpty) {
  // The rig opens no port and saves no account. An empty search, which elsewhere lists everything,
  // must then give an empty array and not an error.
  test::ConsoleRig rig({}, AdminConsoleServer::Listen::None);
  EXPECT_EQ(Ops::SearchAccountsJson("", 50), "[]");
}

}  // namespace
}  // namespace tdw
