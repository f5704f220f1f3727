// The winter gift boxes and rounds on a server of the real module list with logged-in clients
// on the "Player" template: one box per level bracket taken only by its levels, points by the
// minute and the partial minute at every drop, the round file after each change, rounds of 12
// hours after the daily restart with their awards and notices, and the ranking queries.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/admin/StaffDirectory.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/events/MapPopulation.h"
#include "game/events/WinterEventManager.h"
#include "game/events/WinterGiftEvents.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/LootTables.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using State = WinterEventManager::PlayerState;
using Score = WinterEventManager::GiftScore;
using test::Part;

constexpr int64_t kHour = 3600;
// Midnight UTC of the test worlds' first day (their clock starts at 08:00).
constexpr int64_t kDay0 = test::PlayerWorld::kStartUnix - 8 * kHour;
util::SysTime Utc(int64_t unix) { return util::SysTime(std::chrono::seconds(unix)); }
int64_t UnixOf(util::SysTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(); }

// A server pinned to `startUnix` (the daily restart at 09:00 with `withRestart`) whose winter
// manager the module list placed, and sailors logged in on it with what their clients heard.
struct GiftSea {
  explicit GiftSea(bool withRestart = false, int64_t startUnix = test::PlayerWorld::kStartUnix)
      : startAt(startUnix), w(test::PlayerWorld::Sea::Quiet, [this, withRestart](engine::World& sw) {
          if (withRestart) test::PlayerWorld::WithDailyRestart(sw);
          sw.utc().SetFixedUnixSeconds(startAt);
          if (atStart) atStart(sw);
        }) {
    engine::World::Scope s(w.world());
    m = WinterEventManager::Instance();
    Alone();
  }
  // The carriers sail alone: the event's small ships and the islands' towers (which the
  // islands raise one by one over the first seconds) would sink them.
  void Alone() {
    engine::World::Scope s(w.world());
    m->iceFloesPerMap = 0;
    for (auto& phase : m->phases) phase.miniShipsPerMap = 0;
    BlindTowers();
  }
  void BlindTowers() {
    for (auto* tower : w.world().FindObjectsOfType<IslandTowerIdentity>(true)) tower->detectionRange = 0;
  }
  struct Heard {
    std::vector<std::pair<int, int>> texts;
    std::vector<std::string> won;
    std::vector<std::pair<uint32_t, int>> points;
  };
  engine::GameObject* Sailor(int account, int level, const std::string& name = "") {
    auto& c = w.AddClient(
        account,
        [this, account](engine::World& cw) {
          // The game scene's event objects and the loot tables the boxes' looks come from.
          EventsModule::InstallNeighbours(cw);
          EnsureLootTables(cw);
          subs.push_back(ViewEvent<WinterGiftTextReceived>::Subscribe(
              cw, [this, account](const WinterGiftTextReceived& e) { heard[account].texts.emplace_back(e.kind, e.arg); }));
          subs.push_back(ViewEvent<WinterGiftWonReceived>::Subscribe(
              cw, [this, account](const WinterGiftWonReceived& e) { heard[account].won.push_back(e.notice); }));
          subs.push_back(ViewEvent<WinterGiftPointsReceived>::Subscribe(cw, [this, account](const WinterGiftPointsReceived& e) {
            heard[account].points.emplace_back(e.holderNetId, e.points);
          }));
        },
        name);
    clients[account] = &c;
    engine::GameObject* ship = w.ServerShipOf(c);
    SetLevel(ship, level);
    return ship;
  }
  void SetLevel(engine::GameObject* ship, int level) {
    engine::World::Scope s(w.world());
    Part<PlayerLevelOnline>(ship)->currentLevel = level;
  }
  float MapCentreX(const GlitterPickupOnline& box) {
    engine::World::Scope s(w.world());
    const auto* loc = Part<MapLocationOnline>(&box.gameObject());
    return MapGridLayout::Instance()->GetMapBounds(loc->mapNumber.Value(), loc->mapLayer.Value()).center.x;
  }
  void Place(engine::GameObject* ship, int map, int layer, engine::Vec2 at) {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(ship)->ServerSetMap(map, layer);
    Part<ShipMovement>(ship)->ServerClearTargetPosition({at.x, at.y, 0});
  }
  // Sails the ship onto the bracket's box and steps until it carries it.
  bool Take(engine::GameObject* ship, int bracket) {
    GlitterPickupOnline* box = m->giftOnMap[bracket].Get();
    if (!box) return false;
    const auto* loc = Part<MapLocationOnline>(&box->gameObject());
    const engine::Vec3 p = box->transform().position();
    Place(ship, loc->mapNumber.Value(), loc->mapLayer.Value(), {p.x, p.y});
    return w.StepUntil([&] {
      BlindTowers();
      return m->giftHolders[bracket].Get() == ship;
    });
  }
  // Steps until the bracket's carry has lasted `seconds` by the server's clock.
  void CarryFor(int bracket, double seconds) {
    for (int i = 0; i < 20000 && w.world().time().unscaledTime - m->giftHoldStart[bracket] < seconds; ++i) {
      BlindTowers();
      w.Step(1, 0.1);
    }
  }
  int64_t ScoreOf(int bracket, int account) const {
    for (const Score& g : m->giftScores)
      if (g.bracket == bracket && g.accountId == account) return g.score;
    return 0;
  }
  std::string GiftFile() {
    AtomicFileUtility::FlushPendingWrites(15000);
    return w.ReadData("winter/gift_round.txt");
  }
  State Stored(int account) { return State::Parse(PlayerSaveUtility::LoadString(account, WinterEventManager::SaveKey, "")); }
  std::string Notices(int account) { return PlayerSaveUtility::LoadString(account, WinterEventManager::GiftNoticeKey, ""); }
  // The client's synchronised holder of a bracket.
  uint32_t ClientHolder(int account, int bracket) {
    w.Sync();
    const auto* seen = test::On<WinterEventManager>(*clients[account], &m->gameObject());
    return seen ? seen->GiftHolderNetId(bracket) : 0xFFFFFFFFu;
  }
  std::vector<ServerAuditLog::Entry> Audit() {
    engine::World::Scope s(w.world());
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = "winter.gift_piece";
    return ServerAuditLog::Latest(200, &f);
  }

  int64_t startAt;  // the server's clock at each start
  std::function<void(engine::World&)> atStart;  // what else a start finds
  test::PlayerWorld w;
  WinterEventManager* m = nullptr;
  std::map<int, Heard> heard;
  std::map<int, test::PlayerWorld::Client*> clients;
  std::vector<ViewSubscription> subs;
};

uint32_t NetIdOf(const engine::GameObject* g) { return Part<net::NetworkIdentity>(g)->netId(); }

MapId MapOf(const engine::Component& c) {
  const auto* loc = c.GetComponent<MapLocationOnline>();
  return {loc->mapNumber.Value(), loc->mapLayer.Value()};
}

void ExpectBoxOnItsMaps(WinterEventManager& m, int bracket) {
  const GlitterPickupOnline* box = m.giftOnMap[bracket].Get();
  ASSERT_NE(box, nullptr) << "bracket " << bracket;
  const MapId map = MapOf(*box);
  const auto r = WinterEventManager::GiftBrackets[bracket];
  EXPECT_GE(map.number, r.lower) << "bracket " << bracket;
  EXPECT_LE(map.number, r.upper) << "bracket " << bracket;
  EXPECT_TRUE(map.layer == 1 || map.layer == 2) << "bracket " << bracket;
}

// ---- the rules ----

TEST(WinterGiftRules, BracketsRoundsAndNotices) {
  for (const auto& [level, bracket] : std::vector<std::pair<int, int>>{
           {-3, 0}, {1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {15, 2}, {16, 2}, {60, 2}})
    EXPECT_EQ(WinterEventManager::GiftBracketOfLevel(level), bracket) << "level " << level;
  EXPECT_EQ(WinterEventManager::GiftBracketBounds(7).lower, 11) << "a bracket past 2 reads as 2";

  // With the restart at 09:00 the rounds run 09:00-21:00 and 21:00-09:00.
  struct Row {
    int64_t at;
    double offset;
    int64_t sameRoundAs;  // another instant of the same round
    int64_t roundEnd;
  };
  const int64_t d = kDay0;
  for (const Row& r : std::vector<Row>{
           {d + 20 * kHour + 59 * 60, 9, d + 9 * kHour, d + 21 * kHour},
           {d + 21 * kHour + 60, 9, d + 24 * kHour + 8 * kHour + 59 * 60, d + 24 * kHour + 9 * kHour},
           {d + 21 * kHour, 9, d + 21 * kHour + 1, d + 24 * kHour + 9 * kHour},
           {d + 8 * kHour + 59 * 60, 9, d - 3 * kHour, d + 9 * kHour},
           {d + 21 * kHour + 29 * 60, 9.5, d + 9 * kHour + 30 * 60, d + 21 * kHour + 30 * 60},
           {d + 11 * kHour, 0, d, d + 12 * kHour},
           {946684800 - 60, 0, 946684800 - 12 * kHour, 946684800},
       }) {
    SCOPED_TRACE(util::FormatUtc(Utc(r.at), "u") + " offset " + std::to_string(r.offset));
    const int64_t round = WinterEventManager::GiftRoundAt(Utc(r.at), r.offset);
    EXPECT_EQ(WinterEventManager::GiftRoundAt(Utc(r.sameRoundAs), r.offset), round);
    EXPECT_EQ(UnixOf(WinterEventManager::GiftRoundEndUtc(round, r.offset)), r.roundEnd);
    EXPECT_EQ(WinterEventManager::GiftRoundAt(Utc(r.roundEnd), r.offset), round + 1) << "the end begins the next";
  }
  EXPECT_EQ(WinterEventManager::GiftRoundAt(Utc(946684800), 0), 0);
  EXPECT_EQ(WinterEventManager::GiftRoundAt(Utc(946684800 - 1), 0), -1);
  EXPECT_EQ(WinterEventManager::GiftNoticeText(3, 1, true, 4), "3:1:1:4");
  EXPECT_EQ(WinterEventManager::GiftNoticeText(10, 2, false, 4), "10:2:0:4");
}

// ---- the boxes ----

// Within half a second of the switch each bracket has its box on its maps; the gate lets each
// level take only its bracket's box and a carrier no second one; sailing over it takes it.
TEST(WinterGiftBoxes, EachLevelTakesOnlyItsBracketsBoxAndACarrierNoSecond) {
  GiftSea s;
  engine::GameObject* ship = s.Sailor(71, 5, "Ada");
  engine::GameObject* other = s.Sailor(72, 16, "Deniz");
  auto& m = *s.m;
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.5, 0.1);
  for (int b = 0; b < WinterEventManager::GiftBracketCount; ++b) {
    ExpectBoxOnItsMaps(m, b);
    const GlitterPickupOnline* box = m.giftOnMap[b].Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->quietPickup && box->noSpawner);
    EXPECT_EQ(Part<net::NetworkIdentity>(&box->gameObject())->prefabId(), WinterEventManager::kGiftPrefabName);
  }
  // A sailor on the box's map sees it, with its pictures.
  const GlitterPickupOnline* box0 = m.giftOnMap[0].Get();
  const engine::Vec3 near = box0->transform().position();
  // Six units off the box, on the side of the map's middle; it is sent at the interest's next
  // rebuild.
  const float towardsMiddle = near.x > s.MapCentreX(*box0) ? -6.0f : 6.0f;
  s.Place(ship, MapOf(*box0).number, MapOf(*box0).layer, {near.x + towardsMiddle, near.y});
  const GlitterPickupOnline* seen = nullptr;
  ASSERT_TRUE(s.w.StepUntil([&] {
    seen = test::On<GlitterPickupOnline>(*s.clients[71], &box0->gameObject());
    return seen != nullptr;
  })) << "the client spawns the box";
  EXPECT_EQ(seen->glitterId.Value(), "winter_gift_box");
  ASSERT_NE(seen->definition, nullptr);
  EXPECT_EQ(seen->definition->animationFrames.size(), 3u);

  engine::World::Scope scope(s.w.world());
  auto& identity = *Part<net::NetworkIdentity>(ship);
  struct Row {
    int level;
    std::vector<bool> takes;
  };
  for (const Row& r : std::vector<Row>{{1, {true, false, false}},
                                       {5, {true, false, false}},
                                       {6, {false, true, false}},
                                       {10, {false, true, false}},
                                       {11, {false, false, true}},
                                       {16, {false, false, true}}}) {
    s.SetLevel(ship, r.level);
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(m.GiftCanCollect(*m.giftOnMap[b].Get(), identity), r.takes[b]) << "level " << r.level << ", box " << b;
  }
  // Any other glitter passes the gate for everyone.
  engine::GameObject* plain = s.w.world().Instantiate(GlitterPickupOnline::kPrefabName);
  EXPECT_TRUE(m.GiftCanCollect(*Part<GlitterPickupOnline>(plain), identity));
  s.w.world().Destroy(plain);

  // A level 5 sailor sailing over the bracket 0 box carries it: told so, with its standing.
  s.SetLevel(ship, 5);
  ASSERT_TRUE(s.Take(ship, 0));
  EXPECT_EQ(m.giftHolderAcc[0], 71);
  EXPECT_EQ(s.ClientHolder(71, 0), NetIdOf(ship)) << "every client sees who carries it";
  EXPECT_EQ(s.heard[71].texts, (std::vector<std::pair<int, int>>{{0, 90}}));
  {
    engine::World::Scope cs(*s.clients[71]->world);
    EXPECT_EQ(WinterEventManager::ClientGiftBracket(), 0);
    EXPECT_EQ(WinterEventManager::ClientGiftScore(), 0);
  }
  s.w.StepSeconds(1.5);
  EXPECT_EQ(m.giftOnMap[0].Get(), nullptr) << "a carried box has no second on the sea";
  // Levelled to 16 the carrier still takes no second box; another sailor of 16 does.
  s.SetLevel(ship, 16);
  EXPECT_FALSE(m.GiftCanCollect(*m.giftOnMap[2].Get(), identity));
  EXPECT_TRUE(m.GiftCanCollect(*m.giftOnMap[2].Get(), *Part<net::NetworkIdentity>(other)));
  m.ServerSetActive(false);
  EXPECT_EQ(m.giftOnMap[2].Get(), nullptr);
}

// Every drop pays the partial minute of the carry (whole minutes were paid as they passed) and
// places a new box on the bracket's maps; the carrier hears why; the round file follows every
// change; a carrier levelling out of its bracket keeps scoring in the box's bracket.
TEST(WinterGiftBoxes, ADropPaysThePartialMinuteAndPlacesANewBox) {
  GiftSea s;
  engine::GameObject* ship = s.Sailor(71, 5, "Ada");
  auto& m = *s.m;
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.5, 0.1);
  enum class Drop { Sink, Sail };
  struct Case {
    const char* what;
    int level, bracket;
    double seconds;
    Drop drop;
    MapId to;
    int64_t points;
    std::pair<int, int> text;  // kind, arg
    int levelMidway = 0;       // levelled to this half-way through
  };
  const std::vector<Case> cases = {
      {"2 min 30 s, then sunk", 5, 0, 150, Drop::Sink, {}, 90 + 90 + 45, {1, 0}},
      {"59.9 s, then to map 6", 5, 0, 59.9, Drop::Sail, {6, 1}, 89, {2, 0}},
      {"30 s, then into a safe haven", 16, 2, 30, Drop::Sail, {33, 1}, 45, {2, 2}},
      {"10 to 11 while carrying, 75 s", 10, 1, 75, Drop::Sail, {3, 1}, 90 + 22, {2, 1}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.SetLevel(ship, c.level);
    int64_t before[3];
    for (int b = 0; b < 3; ++b) before[b] = s.ScoreOf(b, 71);
    const size_t texts = s.heard[71].texts.size();
    ASSERT_TRUE(s.Take(ship, c.bracket));
    if (c.levelMidway) {
      s.CarryFor(c.bracket, c.seconds / 2);
      s.SetLevel(ship, c.levelMidway);
    }
    s.CarryFor(c.bracket, c.seconds);
    {
      engine::World::Scope scope(s.w.world());
      if (c.drop == Drop::Sink) {
        Part<PlayerStatsOnline>(ship)->ServerDie();
      } else {
        Part<MapLocationOnline>(ship)->ServerSetMap(c.to.number, c.to.layer);
      }
      m.GiftHoldStep();
    }
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(s.ScoreOf(b, 71) - before[b], b == c.bracket ? c.points : 0) << "bracket " << b;
    EXPECT_EQ(m.giftHolderAcc[c.bracket], 0);
    ExpectBoxOnItsMaps(m, c.bracket);
    EXPECT_EQ(s.ClientHolder(71, c.bracket), 0u);
    ASSERT_EQ(s.heard[71].texts.size(), texts + 2) << "picked up, then dropped";
    EXPECT_EQ(s.heard[71].texts.back(), c.text);
    // The file holds the round and every score as the table does.
    const std::string file = s.GiftFile();
    EXPECT_EQ(file, WinterEventManager::GiftRoundText(m.giftRound, m.giftScores));
    EXPECT_NE(file.find(std::to_string(c.bracket) + ";71;" + std::to_string(s.ScoreOf(c.bracket, 71)) + ";Ada\n"),
              std::string::npos)
        << file;
    if (c.drop == Drop::Sink) {
      engine::World::Scope scope(s.w.world());
      Part<PlayerStatsOnline>(ship)->ServerRespawnNow();
    }
  }
  // Each full minute showed its points over the carrier.
  const auto& shown = s.heard[71].points;
  EXPECT_GE(std::count(shown.begin(), shown.end(), std::pair<uint32_t, int>{NetIdOf(ship), 90}), 3);
}

// Switching off takes the boxes away and pays the carrier's part of its minute, without a
// notice; on again the boxes are back within half a second. A server stop pays it too, and a
// restarted server has no carrier and places new boxes.
TEST(WinterGiftBoxes, SwitchingOffAndStoppingPayTheCarrierAndRemoveTheBoxes) {
  GiftSea s;
  engine::GameObject* ship = s.Sailor(71, 7, "Ada");
  auto& m = *s.m;
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.5, 0.1);
  std::vector<engine::Handle<GlitterPickupOnline>> boxes(std::begin(m.giftOnMap), std::end(m.giftOnMap));
  ASSERT_TRUE(s.Take(ship, 1));
  s.CarryFor(1, 20);
  const size_t texts = s.heard[71].texts.size();
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(false);
  }
  EXPECT_EQ(s.ScoreOf(1, 71), 30);
  for (const auto& h : boxes) EXPECT_TRUE(!h.Get() || h->Destroyed());
  for (int b = 0; b < 3; ++b) EXPECT_EQ(s.ClientHolder(71, b), 0u);
  s.w.StepSeconds(2);
  EXPECT_EQ(s.heard[71].texts.size(), texts) << "no notice at the switch";
  for (int b = 0; b < 3; ++b) EXPECT_EQ(m.giftOnMap[b].Get(), nullptr) << "none while off";
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.5, 0.1);
  for (int b = 0; b < 3; ++b) ExpectBoxOnItsMaps(m, b);

  ASSERT_TRUE(s.Take(ship, 1));
  s.CarryFor(1, 40);
  s.w.Restart();
  EXPECT_NE(s.GiftFile().find("1;71;90;Ada\n"), std::string::npos) << "30 + 60 for 40 s, paid at the stop";
  engine::World::Scope scope(s.w.world());
  s.m = WinterEventManager::Instance();
  s.Alone();
  s.w.StepSeconds(0.5, 0.1);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(s.m->giftHolderAcc[b], 0);
    ExpectBoxOnItsMaps(*s.m, b);
  }
  EXPECT_EQ(s.ScoreOf(1, 71), 90) << "the table came back from the file";
}

// A box drawn onto land lands on the nearest free lattice node within six rings.
TEST(WinterGiftBoxes, ABoxDrawnOntoLandSnapsToAFreeLatticeNode) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);
  engine::World::Scope s(w.world());
  ASSERT_TRUE(IsoSeaGrid::Enabled());
  std::vector<engine::Vec2> onLand;
  const MapBox box = MapGridLayout::Instance()->GetMapBounds(2, 1);
  for (float x = box.min().x; x < box.max().x && onLand.size() < 12; x += 1.7f)
    for (float y = box.min().y; y < box.max().y && onLand.size() < 12; y += 1.9f)
      if (WorldBlocker::IsSpawnBlocked({x, y})) onLand.push_back({x, y});
  ASSERT_FALSE(onLand.empty()) << "the shipped map 2/1 has islands";
  // Whether a node of the point's lattice within `rings` (rings counted in node steps) is free.
  const auto freeWithin = [](IsoNode from, int rings) {
    for (int du = -rings; du <= rings; ++du)
      for (int dv = -rings; dv <= rings; ++dv)
        if (!WorldBlocker::IsSpawnBlocked(IsoSeaGrid::NodeToWorld({from.u + du, from.v + dv}))) return true;
    return false;
  };
  int snapped = 0;
  for (const engine::Vec2 p : onLand) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    const engine::Vec2 at = WinterEventManager::GiftSnapToFreeNode(p);
    const IsoNode from = IsoSeaGrid::WorldToNode(p);
    if (!freeWithin(from, 6)) {
      EXPECT_EQ(at, p) << "no free node within six rings: the drawn point";
      continue;
    }
    ++snapped;
    EXPECT_FALSE(WorldBlocker::IsSpawnBlocked(at));
    const IsoNode to = IsoSeaGrid::WorldToNode(at);
    const int ring = std::max(std::abs(to.u - from.u), std::abs(to.v - from.v));
    EXPECT_LE(ring, 6);
    EXPECT_TRUE(ring == 0 || !freeWithin(from, ring - 1)) << "the nearest ring with a free node";
    const engine::Vec2 node = IsoSeaGrid::NodeToWorld(to);
    EXPECT_NEAR(node.x, at.x, 1e-4);
    EXPECT_NEAR(node.y, at.y, 1e-4);
  }
  EXPECT_GT(snapped, 0);
}

// ---- the rounds ----

// With the restart at 09:00 points at 20:59 and at 21:01 belong to different rounds; the first
// round's best are awarded at the first tick after 21:00 and told at once.
TEST(WinterGiftRounds, TheRoundEndsAtTheFirstTickAfterItsEndAndItsBestWinAPiece) {
  const int64_t at2058 = kDay0 + 20 * kHour + 58 * 60 + 30;
  GiftSea s(true, at2058);
  engine::GameObject* ship = s.Sailor(71, 3, "Ada");
  auto& m = *s.m;
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.5, 0.1);
  const int64_t first = m.giftRound;
  EXPECT_EQ(first, WinterEventManager::GiftRoundAt(Utc(at2058), 9));
  EXPECT_EQ(m.giftRoundEndUnix.Value(), kDay0 + 21 * kHour);
  ASSERT_TRUE(s.Take(ship, 0));
  s.CarryFor(0, 61);
  EXPECT_EQ(s.ScoreOf(0, 71), 90) << "earned at 20:59";
  EXPECT_TRUE(s.heard[71].won.empty());

  s.w.world().utc().SetFixedUnixSeconds(kDay0 + 21 * kHour + 60);
  s.w.StepSeconds(0.6, 0.1);
  EXPECT_EQ(m.giftRound, first + 1);
  EXPECT_EQ(m.giftRoundEndUnix.Value(), kDay0 + 33 * kHour);
  EXPECT_EQ(s.heard[71].won, std::vector<std::string>{"1:0:1:1"}) << "first in levels 1-5, piece given, one owned";
  EXPECT_EQ(s.Stored(71).pieces, 1 << WinterEventManager::PieceGift);
  EXPECT_EQ(s.GiftFile(), std::to_string(first + 1) + "\n") << "the new round starts empty";
  const auto audit = s.Audit();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].accountId, 71);
  EXPECT_EQ(audit[0].message.value_or(""), "Hediye paketi ilk 10 (#1) → yapboz parçası 4 (hesap 71)");
  s.CarryFor(0, 121);
  EXPECT_EQ(s.ScoreOf(0, 71), 90) << "the carry goes on scoring in the new round, earned at 21:01";
  s.w.Sync();
  engine::World::Scope cs(*s.clients[71]->world);
  EXPECT_EQ(WinterEventManager::ClientGiftScore(), 90);
  EXPECT_EQ(WinterEventManager::ClientGiftRank(), 1);
}

// The ranking: staff out, higher scores first, the lower account first at equal scores, ten
// winners; the gift piece or the lowest missing one, none for a complete puzzle; offline
// winners find their notices at the next login and the key is emptied.
TEST(WinterGiftRounds, TheBestTenWinThePieceTheyLackAndOfflineWinnersAreToldAtLogin) {
  GiftSea s;
  auto& m = *s.m;
  engine::World::Scope scope(s.w.world());
  m.ServerSetActive(true);
  s.w.StepSeconds(0.6, 0.1);
  const int staff = 300;
  PlayerSaveUtility::SaveInt(staff, "StaffRole", 1);
  StaffDirectory::For(s.w.world()).Upsert(s.w.world(), staff, "Yetkili", 1);
  const int64_t run = m.runId.Value();
  PlayerSaveUtility::SaveString(203, WinterEventManager::SaveKey, State{.run = run, .pieces = 0b1101}.Serialize());
  PlayerSaveUtility::SaveString(204, WinterEventManager::SaveKey, State{.run = run, .pieces = 0b1111}.Serialize());
  // Bracket 0: eleven players and the staff member on top; bracket 2: one.
  m.giftScores = {{0, staff, 900, "Yetkili"}, {0, 205, 500, "E"}, {0, 204, 500, "D"}, {0, 203, 400, "C"},
                  {0, 201, 300, "A"},       {0, 202, 200, "B"},  {0, 206, 90, "F"},   {0, 207, 80, "G"},
                  {0, 208, 70, "H"},        {0, 209, 60, "I"},   {0, 210, 50, "J"},   {0, 211, 40, "K"},
                  {0, 212, 0, "L"},         {2, 220, 10, "Z"}};
  std::vector<int> order;
  for (const Score& g : m.GiftSorted(0)) order.push_back(g.accountId);
  EXPECT_EQ(order, (std::vector<int>{204, 205, 203, 201, 202, 206, 207, 208, 209, 210, 211}));
  m.ServerForceEndGiftRound();
  struct Row {
    int account;
    std::string notice;
    int pieces;
  };
  for (const Row& r : std::vector<Row>{{204, "1:0:0:4", 0b1111},
                                       {205, "2:0:1:1", 0b1000},
                                       {203, "3:0:1:4", 0b1111},
                                       {201, "4:0:1:1", 0b1000},
                                       {210, "10:0:1:1", 0b1000},
                                       {211, "", 0},
                                       {212, "", 0},
                                       {staff, "", 0},
                                       {220, "1:2:1:1", 0b1000}}) {
    EXPECT_EQ(s.Notices(r.account), r.notice) << r.account;
    EXPECT_EQ(s.Stored(r.account).pieces, r.pieces) << r.account;
  }
  const auto audit = s.Audit();
  std::map<int, std::string> byAccount;
  for (const auto& e : audit) byAccount[e.accountId] = e.message.value_or("");
  EXPECT_EQ(audit.size(), 10u) << "ten pieces given: eleven winners less the complete puzzle";
  EXPECT_FALSE(byAccount.contains(204));
  EXPECT_EQ(byAccount[203], "Hediye paketi ilk 10 (#3) → yapboz parçası 2 (hesap 203)");
  EXPECT_TRUE(m.giftScores.empty());
  EXPECT_EQ(s.GiftFile(), std::to_string(m.giftRound) + "\n");

  // A second round won while offline joins the first notice; the login shows both and empties it.
  m.giftScores = {{1, 205, 60, "E"}};
  m.ServerForceEndGiftRound();
  EXPECT_EQ(s.Notices(205), "2:0:1:1;1:1:1:2");
  EXPECT_EQ(s.Stored(205).pieces, 0b1001) << "piece 4 owned, the lowest missing one";
  s.Sailor(205, 4, "E");
  EXPECT_EQ(s.heard[205].won, (std::vector<std::string>{"2:0:1:1", "1:1:1:2"}));
  EXPECT_EQ(s.Notices(205), "");
}

// The server was down from 20:00 to 22:00: its first tick finalises the file's 09:00 round and
// starts the 21:00 round empty.
TEST(WinterGiftRounds, ARoundThatEndedWhileTheServerWasDownIsAwardedAtTheNextStart) {
  const int64_t at2000 = kDay0 + 20 * kHour, at2200 = kDay0 + 22 * kHour;
  GiftSea s(true, at2000);
  s.w.StepSeconds(0.6, 0.1);
  const int64_t dayRound = s.m->giftRound;
  ASSERT_EQ(dayRound, WinterEventManager::GiftRoundAt(Utc(kDay0 + 9 * kHour), 9));
  {
    engine::World::Scope scope(s.w.world());
    s.m->giftScores = {{1, 231, 180, "Ece"}};
    s.m->WriteGiftRound();
  }
  // The restart keeps the data folder; its clock starts at 22:00.
  s.startAt = at2200;
  s.w.Restart();
  engine::World::Scope scope(s.w.world());
  auto* m = WinterEventManager::Instance();
  EXPECT_EQ(m->giftRound, dayRound + 1) << util::FormatUtc(s.w.world().utc().Now(), "u");
  EXPECT_TRUE(m->giftScores.empty());
  EXPECT_EQ(s.Notices(231), "1:1:1:1");
  EXPECT_EQ(s.GiftFile(), std::to_string(dayRound + 1) + "\n");
}

// A round file that cannot be written is logged; the round goes on in memory.
TEST(WinterGiftRounds, AnUnwritableRoundFileIsLoggedAndTheScoresStayInMemory) {
  GiftSea s;
  s.atStart = [](engine::World& sw) {
    const auto file = sw.persistentDataPath() / "winter/gift_round.txt";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);  // a folder where the file belongs
  };
  s.w.Restart();
  engine::World::Scope scope(s.w.world());
  auto* m = WinterEventManager::Instance();
  const auto logged = [&](const std::string& text) {
    const auto& logs = s.w.world().CapturedLogs();
    return std::count_if(logs.begin(), logs.end(), [&](const engine::LogEntry& e) {
      return e.level == engine::LogLevel::Warning && e.message.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(m->giftRound, WinterEventManager::GiftRoundAt(s.w.world().utc().Now(), m->RestartOffsetHours()))
      << "the first tick started the current round";
  const auto writes = logged("[Winter] hediye paketi kaydı yazılamadı: ");
  EXPECT_GE(writes, 1);
  m->giftScores = {{0, 71, 90, "Ada"}};
  m->WriteGiftRound();
  EXPECT_EQ(logged("[Winter] hediye paketi kaydı yazılamadı: "), writes + 1);
  EXPECT_EQ(m->giftScores, (std::vector<Score>{{0, 71, 90, "Ada"}}));
}

// Staff earn points but are listed nowhere and see rank 0; the ranking window's queries answer
// the bracket of the asker's level now, whatever bracket the points came from.
TEST(WinterGiftRounds, StaffRankNowhereAndTheQueriesFollowTheAskersLevel) {
  GiftSea s;
  engine::GameObject* mod = s.Sailor(301, 3, "Yetkili");
  engine::GameObject* sailor = s.Sailor(71, 7, "Ada");
  auto& m = *s.m;
  {
    engine::World::Scope scope(s.w.world());
    PlayerSaveUtility::SaveInt(301, "StaffRole", 1);
    StaffDirectory::For(s.w.world()).Upsert(s.w.world(), 301, "Yetkili", 1);
    m.ServerSetActive(false);
    m.giftScores = {{0, 71, 70, "Ada"}, {1, 71, 40, "Ada"}, {1, 72, 40, "Ece"}, {1, 73, 90, "Cem"}};
    EXPECT_TRUE(m.ServerGetGiftTop(*sailor).empty()) << "nothing while the event is off";
    EXPECT_EQ(m.ServerGetGiftScoreOf(*sailor), 40) << "the score reads also while off";
    m.ServerSetActive(true);
  }
  s.w.StepSeconds(0.6, 0.1);
  // The staff member carries the bracket 0 box for a minute.
  ASSERT_TRUE(s.Take(mod, 0));
  s.CarryFor(0, 61);
  EXPECT_EQ(s.ScoreOf(0, 301), 90) << "staff earn points";
  engine::World::Scope scope(s.w.world());
  std::vector<std::tuple<int, int, std::string, int64_t>> rows;
  for (const RankingEntry& e : m.ServerGetGiftTop(*sailor)) rows.emplace_back(e.rank, e.accountId, e.playerName, e.score);
  EXPECT_EQ(rows, (std::vector<std::tuple<int, int, std::string, int64_t>>{{1, 73, "Cem", 90}, {2, 71, "Ada", 40}, {3, 72, "Ece", 40}}));
  EXPECT_EQ(m.ServerGetGiftScoreOf(*sailor), 40);
  std::vector<int> zero;
  for (const RankingEntry& e : m.ServerGetGiftTop(*mod)) zero.push_back(e.accountId);
  EXPECT_EQ(zero, std::vector<int>{71}) << "bracket 0 without the staff member";
  EXPECT_EQ(m.ServerGetGiftScoreOf(*mod), 90);
  s.SetLevel(sailor, 11);
  EXPECT_EQ(m.ServerGetGiftScoreOf(*sailor), 0) << "nothing in bracket 2";
  EXPECT_TRUE(m.ServerGetGiftTop(*sailor).empty());
  // Staff see their score with rank 0; the round's end awards them nothing.
  {
    engine::World::Scope cs(*s.clients[301]->world);
    EXPECT_EQ(WinterEventManager::ClientGiftScore(), 90);
    EXPECT_EQ(WinterEventManager::ClientGiftRank(), 0);
  }
  m.ServerForceEndGiftRound();
  EXPECT_TRUE(s.heard[301].won.empty());
  EXPECT_EQ(s.Stored(301).pieces, 0);
  EXPECT_EQ(s.Notices(301), "");
}

// The state request brings the record and the gift standing.
TEST(WinterGiftRounds, TheStateRequestBringsTheGiftStanding) {
  GiftSea s;
  s.Sailor(71, 8, "Ada");
  {
    engine::World::Scope scope(s.w.world());
    s.m->ServerSetActive(true);
    s.m->giftScores = {{1, 71, 130, "Ada"}, {1, 72, 400, "Ece"}};
  }
  auto& client = *s.clients[71];
  {
    engine::World::Scope cs(*client.world);
    auto* seen = test::On<WinterEventManager>(client, &s.m->gameObject());
    ASSERT_NE(seen, nullptr);
    seen->CmdRequestState();
  }
  s.w.Sync();
  engine::World::Scope cs(*client.world);
  ASSERT_NE(WinterEventManager::ClientState(), nullptr);
  EXPECT_EQ(WinterEventManager::ClientGiftScore(), 130);
  EXPECT_EQ(WinterEventManager::ClientGiftRank(), 2);
  EXPECT_EQ(WinterEventManager::ClientGiftBracket(), 1);
}

}  // namespace
}  // namespace tdw
