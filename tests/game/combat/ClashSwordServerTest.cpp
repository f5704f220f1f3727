// The clash swords on a server with the game's real maps: placing on PvP maps, pick-up by the
// nearest living ship within reach, drops that move the sword to another map, the state every
// client receives, and a placement that keeps failing reported once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::Part;

// Runs the server's sword loop against real ships and maps and keeps here, for each client, what
// the network delivered. SwordRig switches the event on, which makes the loop create its slots;
// the tests then put swords and ships at exact points, let the loop turn and compare the server's
// slots with the notices and states received. Start has to come before PlaceAt or Slot, because
// the slots exist only while the event is on. Time moves only when a test steps the world, so a
// change is visible after the next turn and not at once.
struct Received {
  std::vector<ClashSwordNoticeMsg> notices;
  std::vector<ClashSwordStateMsg> states;
  std::vector<double> stateTimes;
};

// Entry k of received belongs to the client with account 100 + k. The message handlers capture
// this, so the rig has to stay where it was built while its clients run.
class SwordRig {
 public:
  explicit SwordRig(int clients = 1) {
    // The server's sea maps from the shipped data.
    std::error_code ec;
    // Links the shipped data into the rig's directory unless it is there already. An error goes
    // into ec instead of being thrown, and is left for the map check below to show.
    if (!std::filesystem::exists(w.dir().path() / "res"))
      std::filesystem::create_directory_symlink(engine::SourceDataDir(), w.dir().path() / "res", ec);
    EXPECT_TRUE(EnsureWorldMaps(w.world()));
    for (int i = 0; i < clients; ++i) {
      auto& c = w.AddClient(100 + i);
      auto& r = received.emplace_back();
      (void)r;
      // The handlers keep this index and not the reference r: a later emplace_back can move the
      // vector's elements, and a stored reference would then dangle.
      const size_t k = received.size() - 1;
      auto& client = net::NetworkClient::For(*c.world);
      client.RegisterHandler<ClashSwordNoticeMsg>([this, k](const ClashSwordNoticeMsg& m) { received[k].notices.push_back(m); },
                                                  true);
      client.RegisterHandler<ClashSwordStateMsg>(
          [this, k, cw = c.world.get()](const ClashSwordStateMsg& m) {
            received[k].states.push_back(m);
            // Taken from the client's own clock and pushed together with the state, so both
            // vectors share their index. The test of the three-second rhythm measures its gaps
            // here.
            received[k].stateTimes.push_back(cw->time().unscaledTime);
          },
          true);
    }
  }
  ~SwordRig() {
    // The body of the destructor runs before the members are destroyed, so the server world is
    // still there for the event to be switched off in.
    engine::World::Scope s(w.world());
    ClashEventSettings::SetEnabled(false);
  }

  void Start(int swords) {
    engine::World::Scope s(w.world());
    // The count is set before the event goes on, so that the loop starts with the wanted number
    // and not with the default of 2.
    ClashEventSettings::SetBonuses(20, 50, 1.25f, swords);
    ClashEventSettings::SetEnabled(true);
  }

  // A server ship of the template on that map and layer, standing exactly at `p`.
  engine::GameObject* Ship(int account, int map, engine::Vec2 p, const std::string& name, int layer = 1) {
    engine::GameObject* g = w.NewShip();
    w.Spawn(g, account);
    engine::World::Scope s(w.world());
    Part<PlayerShipProfileOnline>(g)->playerName = name;
    Part<MapLocationOnline>(g)->ServerSetMap(map, layer);
    // Comes last, so that p is the final position whatever the map change did to it.
    Stand(g, p);
    return g;
  }
  // Off the mover's lattice, so distances to a sword are exact.
  void Stand(engine::GameObject* g, engine::Vec2 p) {
    engine::World::Scope s(w.world());
    auto* mover = Part<ShipMovement>(g);
    // Target, base position and actual position all get the same point, which leaves the mover
    // nowhere to sail to.
    mover->ServerClearTargetPosition({p.x, p.y, 0});
    mover->basePos = p;
    mover->ForceApplyPositionImmediate(p);
  }
  void Move(engine::GameObject* g, int map, int layer) {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(g)->ServerSetMap(map, layer);
  }

  // A whole-numbered point near the map's centre.
  engine::Vec2 Centre(int map) {
    engine::World::Scope s(w.world());
    const auto c = MapGridLayout::Instance()->GetMapBounds(map, 1).center;
    // With whole coordinates an offset such as 1.0 stays exact in float, which the test of a ship
    // exactly at the radius depends on.
    return {std::round(c.x), std::round(c.y)};
  }
  void PlaceAt(int map, engine::Vec2 p) {
    engine::World::Scope s(w.world());
    // Moves the sword of the first slot and takes it from its holder if it has one. A failed
    // ASSERT leaves only this helper, and the test itself goes on.
    ASSERT_TRUE(ClashSword::ServerDemoPlaceAt(map, 1, {p.x, p.y, 0}, false));
  }
  const ClashSword::Slot& Slot(size_t i) {
    engine::World::Scope s(w.world());
    // at() throws on an index without a slot, so asking for a sword that was not created fails the
    // test instead of reading past the end.
    return ClashSword::ServerSlots().at(i);
  }
  bool Holds(engine::GameObject* g) {
    engine::World::Scope s(w.world());
    return ClashSword::ServerIsHolder(g);
  }
  // Long enough for one turn of the sword loop.
  void Tick() { w.StepSeconds(0.25, 0.05); }
  void ClearReceived() {
    // Empties each record but keeps the entries themselves, because the handlers write to them by
    // index.
    for (auto& r : received) r = {};
  }

  test::PlayerWorld w;
  std::vector<Received> received;
};

TEST(ClashSwordServer, SwitchedOnSwordsAppearOnTwoPvpMapsInWater) {
  SwordRig rig(3);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(ClashSword::StatusJson(), "[]");
  }
  rig.Start(2);
  // One turn of the sword loop places both swords; their notices reach the clients a frame
  // or two later.
  rig.w.StepSeconds(0.5, 0.05);
  for (const auto& r : rig.received) {
    std::vector<int> maps;
    for (const auto& n : r.notices)
      if (n.kind == ClashSword::NoticeSpawned) maps.push_back(n.map);
    ASSERT_EQ(maps.size(), 2u);
    // The maps differ because there is a choice. With a single map left both swords go there, as a
    // later test shows.
    EXPECT_NE(maps[0], maps[1]);
    for (int m : maps) {
      EXPECT_GE(m, 3);
      EXPECT_LE(m, 15);
    }
  }
  engine::World::Scope s(rig.w.world());
  ASSERT_EQ(ClashSword::ServerSlots().size(), 2u);
  for (const auto& slot : ClashSword::ServerSlots()) {
    ASSERT_TRUE(slot.active);
    const MapBox b = MapGridLayout::Instance()->GetMapBounds(slot.map, slot.layer);
    // A sword keeps 6 units from each edge of the map's box; the 1e-3 only allows for float
    // rounding.
    EXPECT_GE(slot.pos.x, b.min().x + 6 - 1e-3f);
    EXPECT_LE(slot.pos.x, b.max().x - 6 + 1e-3f);
    EXPECT_GE(slot.pos.y, b.min().y + 6 - 1e-3f);
    EXPECT_LE(slot.pos.y, b.max().y - 6 + 1e-3f);
    EXPECT_FALSE(WorldBlocker::IsSpawnBlocked(slot.pos.xy())) << slot.map;
  }
  const std::string json = ClashSword::StatusJson();
  // One opening brace per sword object, so two of them stand for two slots.
  EXPECT_EQ(std::count(json.begin(), json.end(), '{'), 2) << json;
  EXPECT_NE(json.find("\"active\":true,\"holder\":\"\",\"holderAcc\":0,\"map\":\""), std::string::npos) << json;
}

TEST(ClashSwordServer, PickUpByNearestLivingShipWithinReach) {
  SwordRig rig;
  rig.Start(1);
  rig.Tick();
  const engine::Vec2 c = rig.Centre(5);
  rig.PlaceAt(5, c);
  // Just out of reach, sunk, and offline ships take nothing.
  auto* far = rig.Ship(201, 5, {c.x + 1.01f, c.y}, "Far");
  // This ship and the next lie 0.2 from the sword, well within the reach of 1, so only being sunk
  // or offline can keep them from it. The one before them fails by distance alone, at 1.01.
  auto* sunk = rig.Ship(202, 5, {c.x, c.y + 0.2f}, "Sunk");
  auto* away = rig.Ship(203, 5, {c.x - 0.2f, c.y}, "Away");
  {
    engine::World::Scope s(rig.w.world());
    Part<PlayerStatsOnline>(sunk)->isDead = true;
    Part<PlayerOfflineKeeper>(away)->isOffline = true;
  }
  rig.Tick();
  EXPECT_FALSE(rig.Slot(0).Held());
  // Exactly at the radius is within reach.
  auto* edge = rig.Ship(204, 5, {c.x, c.y - 1.0f}, "Edge");
  rig.Tick();
  EXPECT_TRUE(rig.Holds(edge));
  EXPECT_EQ(rig.Slot(0).holderName, "Edge");
  EXPECT_EQ(rig.Slot(0).holderAcc, 204);
  for (auto* g : {far, sunk, away}) EXPECT_FALSE(rig.Holds(g));
  ASSERT_FALSE(rig.received[0].notices.empty());
  EXPECT_EQ(rig.received[0].notices.back().kind, ClashSword::NoticePicked);
  EXPECT_EQ(rig.received[0].notices.back().name.value_or(""), "Edge");
  ASSERT_FALSE(rig.received[0].states.empty());
  const auto& st = rig.received[0].states.back();
  ASSERT_TRUE(st.holderNames && st.holderNames->size() == 1);
  EXPECT_EQ((*st.holderNames)[0].value_or(""), "Edge");
  {
    engine::World::Scope s(rig.w.world());
    // The event's 20 % goes to everyone, the sword's 50 % only to the holder: 1.7 against 1.2.
    EXPECT_FLOAT_EQ(ClashEventSettings::GetBpMultiplier(ClashSword::ServerIsHolder(edge)), 1.7f);
    EXPECT_FLOAT_EQ(ClashEventSettings::GetBpMultiplier(ClashSword::ServerIsHolder(far)), 1.2f);
  }

  // The holder takes no second sword; of two others the nearer wins.
  {
    engine::World::Scope s(rig.w.world());
    ClashEventSettings::SetBonuses(20, 50, 1.25f, 2);
  }
  // The second slot is created by the loop, so it needs a turn after the count was raised before
  // anything can be placed in it.
  rig.Tick();
  const engine::Vec2 d = rig.Centre(7);
  rig.PlaceAt(7, d);  // the first slot is placed again: the former holder lets it go
  auto* holder = rig.Ship(205, 7, d, "Holder");
  rig.Tick();
  ASSERT_TRUE(rig.Holds(holder));
  engine::Vec3 q{};
  {
    engine::World::Scope s(rig.w.world());
    std::string error;
    ASSERT_TRUE(ClashSword::ServerDebugPlaceNear(holder, error)) << error;
    // ServerDebugPlaceNear chooses the point itself. It is read back so that the ships can be set
    // at known distances from it.
    q = ClashSword::ServerSlots().at(1).pos;
  }
  rig.Stand(holder, q.xy());
  rig.Tick();
  // The holder now lies right on the free sword and still leaves it.
  EXPECT_FALSE(rig.Slot(1).Held());
  // Both ships are within reach, at 0.6 and 0.4. The farther one is made first, so a loop that
  // took the first ship it found would choose wrongly and fail here.
  auto* at06 = rig.Ship(206, 7, {q.x + 0.6f, q.y}, "Six");
  auto* at04 = rig.Ship(207, 7, {q.x, q.y + 0.4f}, "Four");
  rig.Tick();
  EXPECT_FALSE(rig.Holds(at06));
  EXPECT_EQ(rig.Slot(1).holderName, "Four");
  EXPECT_TRUE(rig.Holds(at04));
}

TEST(ClashSwordServer, HolderLosesTheSwordBySinkingOrEnteringAnActionMap) {
  SwordRig rig;
  rig.Start(1);
  rig.Tick();
  const engine::Vec2 c = rig.Centre(5);
  rig.PlaceAt(5, c);
  auto* ship = rig.Ship(301, 5, c, "Mira");
  rig.Tick();
  ASSERT_TRUE(rig.Holds(ship));
  // Sailing on to another ordinary map keeps it.
  rig.Move(ship, 6, 1);
  rig.Tick();
  EXPECT_TRUE(rig.Holds(ship));

  // Cleared so that the exact count of one notice below covers the sinking alone and not the
  // placing and the pick-up.
  rig.ClearReceived();
  {
    engine::World::Scope s(rig.w.world());
    Part<PlayerStatsOnline>(ship)->isDead = true;
  }
  // One long frame gives the loop its turn and two more let the messages arrive. This stays far
  // below the three seconds between regular states, as the state has to come with the drop.
  rig.w.Step(1, 0.2);
  rig.w.Step(2);
  EXPECT_FALSE(rig.Holds(ship));
  ASSERT_EQ(rig.received[0].notices.size(), 1u);
  const auto& n = rig.received[0].notices[0];
  EXPECT_EQ(n.kind, ClashSword::NoticeDropped);
  EXPECT_EQ(n.name.value_or(""), "Mira");
  ASSERT_FALSE(rig.received[0].states.empty()) << "the state is sent at once";
  const auto& st = rig.received[0].states.back();
  ASSERT_TRUE(st.maps && st.maps->size() == 1);
  // Notice and state must agree on the sword's new map, since a client gets them as separate
  // messages.
  EXPECT_EQ((*st.maps)[0], n.map);
  EXPECT_NE(n.map, 6) << "the sword lies on another map than the holder's";
  EXPECT_TRUE(rig.Slot(0).active);

  // Entering the hunt map or a bonus map drops it.
  for (int special : {MapRulesOnline::HuntMapNumber, MapRulesOnline::BonusMapFirst}) {
    {
      engine::World::Scope s(rig.w.world());
      // A sunk ship takes no sword, and this one was sunk above, so it has to live again before it
      // can pick one up.
      Part<PlayerStatsOnline>(ship)->isDead = false;
    }
    const engine::Vec2 p = rig.Centre(8);
    rig.Move(ship, 8, 1);
    rig.Stand(ship, p);
    rig.PlaceAt(8, p);
    rig.Tick();
    ASSERT_TRUE(rig.Holds(ship));
    // Cleared after the pick-up, so that the reason found below belongs to this move and not to
    // the previous pass, which logs the same text.
    rig.w.world().ClearCapturedLogs();
    rig.Move(ship, special, special == MapRulesOnline::HuntMapNumber ? MapRulesOnline::HuntMapLayer : 1);
    rig.Tick();
    EXPECT_FALSE(rig.Holds(ship)) << special;
    bool logged = false;
    for (const auto& e : rig.w.world().CapturedLogs())
      logged |= e.message.find("sebep: aksiyon haritasına girdi") != std::string::npos;
    EXPECT_TRUE(logged) << special;
  }
}

TEST(ClashSwordServer, LoweringTheCountRemovesTrailingSlotsAndTheirHolders) {
  SwordRig rig;
  rig.Start(3);
  rig.Tick();
  ASSERT_EQ(rig.Slot(2).active, true);
  const auto p = rig.Slot(2).pos;
  // The third sword may lie on either layer of its map: the ship goes where it is.
  auto* ship = rig.Ship(401, rig.Slot(2).map, p.xy(), "Third", rig.Slot(2).layer);
  rig.Tick();
  ASSERT_TRUE(rig.Slot(2).Held());
  ASSERT_TRUE(rig.Holds(ship));
  rig.ClearReceived();
  {
    engine::World::Scope s(rig.w.world());
    // Going from 3 to 1 cuts the slots from the end. The third goes although it is held, and its
    // holder loses the sword with it.
    ClashEventSettings::SetBonuses(20, 50, 1.25f, 1);
  }
  rig.w.Step(1, 0.2);
  rig.w.Step(2);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(ClashSword::ServerSlots().size(), 1u);
  }
  EXPECT_FALSE(rig.Holds(ship));
  ASSERT_FALSE(rig.received[0].states.empty());
  EXPECT_EQ(rig.received[0].states.back().maps->size(), 1u);

  // Switched off: the slots go, one state says so, and no state follows.
  {
    engine::World::Scope s(rig.w.world());
    ClashEventSettings::SetEnabled(false);
  }
  // Cleared after switching off but before any step, so the closing state is still to come and is
  // the one counted below.
  rig.ClearReceived();
  // Seven seconds span two of the regular three-second intervals, so a loop that went on sending
  // would be noticed.
  rig.w.StepSeconds(7, 0.1);
  ASSERT_EQ(rig.received[0].states.size(), 1u);
  EXPECT_FALSE(rig.received[0].states[0].active);
  EXPECT_TRUE(rig.received[0].states[0].maps->empty());
}

TEST(ClashSwordServer, StateEveryThreeSecondsAndASingleMapTakesBothSwords) {
  SwordRig rig;
  {
    engine::World::Scope s(rig.w.world());
    auto* db = MapDatabaseOnline::Instance();
    ASSERT_NE(db, nullptr);
    // Done before Start, because the loop looks for maps when it places the swords; only map 9 is
    // left to it.
    std::erase_if(db->maps, [](const MapDefinition& d) { return d.mapNumber != 9; });
  }
  rig.Start(2);
  rig.Tick();
  EXPECT_EQ(rig.Slot(0).map, 9);
  EXPECT_EQ(rig.Slot(1).map, 9);
  rig.ClearReceived();
  rig.w.StepSeconds(10, 0.05);
  const auto& times = rig.received[0].stateTimes;
  ASSERT_GE(times.size(), 3u);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 3.0 - 1e-6);
    // A state is due after 3 seconds but leaves only on a turn of the loop, up to 0.2 later, and
    // on a frame of 0.05. The gap may thus reach 3.25 seconds but never fall below 3.
    EXPECT_LE(times[i] - times[i - 1], 3.0 + 0.2 + 0.05 + 1e-6);
  }
}

TEST(ClashSwordServer, AFailingPlacementIsRetriedButReportedOnce) {
  SwordRig rig(0);
  {
    engine::World::Scope s(rig.w.world());
    // Without maps no placement can succeed, so each attempt fails for as long as the test runs.
    MapDatabaseOnline::Instance()->maps.clear();
  }
  rig.Start(1);
  rig.w.world().ClearCapturedLogs();
  // Long enough for several turns of the loop; a warning for each attempt would take the count
  // beyond 1.
  rig.w.StepSeconds(2, 0.05);
  int warnings = 0;
  for (const auto& e : rig.w.world().CapturedLogs())
    warnings += e.message.find("çıkarılamadı") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  // The slot exists, or Slot would throw, but stays inactive until a placement succeeds.
  EXPECT_FALSE(rig.Slot(0).active);
}

}  // namespace
}  // namespace tdw
