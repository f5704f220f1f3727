// A server world and three client worlds over the in-memory transport, stepped by hand:
// each client is sent only what is on its own map and near its ship.
#include <gtest/gtest.h>

#include <vector>

#include "game/maps/InterestRig.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"

using namespace tdw;
using test::InterestRig;

namespace {

TEST(MapInterestWorld, EachClientIsSentOnlyItsMapNearItsShip) {
  InterestRig rig(3);
  ASSERT_TRUE(rig.Ship(0) && rig.Ship(1) && rig.Ship(2));
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  rig.Place(rig.Ship(1), 3, 1, 60, 170);
  rig.Place(rig.Ship(2), 3, 2, 30, 170);  // the other layer, at the same point as ship 0
  auto* at60 = rig.Spawn("MapNpc", 3, 1, 90, 170);
  auto* at6001 = rig.Spawn("MapNpc", 3, 1, 30 - 60.01f, 170);
  auto* onLayer2 = rig.Spawn("MapNpc", 3, 2, 40, 170);
  auto* manager = rig.Spawn("Manager", 0, 0, 0, 0);
  rig.StepSeconds(0.6);

  uint32_t s0 = rig.ShipId(0), s1 = rig.ShipId(1), s2 = rig.ShipId(2);
  struct Row {
    int client;
    uint32_t id;
    bool seen;
    const char* why;
  };
  const Row rows[] = {
      {0, s0, true, "own ship"},           {0, s1, true, "30 away"},
      {0, s2, false, "3/2"},               {0, InterestRig::NetId(at60), true, "exactly 60"},
      {0, InterestRig::NetId(at6001), false, "60.01"}, {0, InterestRig::NetId(onLayer2), false, "3/2"},
      {0, InterestRig::NetId(manager), true, "no map location"},
      {1, s0, true, "30 away"},            {1, InterestRig::NetId(at60), true, "30 away"},
      {1, InterestRig::NetId(at6001), false, "90.01 away"},
      {2, s2, true, "own ship"},           {2, s0, false, "3/1"},
      {2, s1, false, "3/1"},               {2, InterestRig::NetId(onLayer2), true, "10 away on 3/2"},
      {2, InterestRig::NetId(at60), false, "3/1"}, {2, InterestRig::NetId(manager), true, "no map location"},
  };
  for (const auto& r : rows) EXPECT_EQ(rig.Sees(r.client, r.id), r.seen) << "client " << r.client << ": " << r.why;

  // A map change moves the ship between observer sets: the ships of the players on the
  // new map are rebuilt in the frame after the change, other objects by the next sweep.
  rig.Place(rig.Ship(2), 3, 1, 31, 170);
  rig.Step(3);
  EXPECT_TRUE(rig.Sees(2, s0));
  EXPECT_TRUE(rig.Sees(2, s1));
  EXPECT_TRUE(rig.Sees(0, s2));
  EXPECT_TRUE(rig.Sees(1, s2));
  rig.StepSeconds(0.55);
  EXPECT_TRUE(rig.Sees(2, InterestRig::NetId(at60)));
  EXPECT_FALSE(rig.Sees(2, InterestRig::NetId(onLayer2)));

  // Bonus-map instances see nothing of each other, even at the same coordinates.
  rig.Place(rig.Ship(0), 22, 4, 500, 500);
  rig.Place(rig.Ship(1), 22, 5, 500, 500);
  auto* inst4 = rig.Spawn("MapNpc", 22, 4, 505, 500);
  rig.StepSeconds(0.55);
  EXPECT_FALSE(rig.Sees(0, s1));
  EXPECT_FALSE(rig.Sees(1, s0));
  EXPECT_TRUE(rig.Sees(0, InterestRig::NetId(inst4)));
  EXPECT_FALSE(rig.Sees(1, InterestRig::NetId(inst4)));
  EXPECT_FALSE(rig.Sees(0, s2));
  EXPECT_FALSE(rig.Sees(2, s0));
}

// Three players (the second one sunk), computer ships at and just past the distance and on
// the other layer, and an object without a map location, for the checks made at once.
void SetUpMixedSea(InterestRig& rig) {
  ASSERT_TRUE(rig.Ship(0) && rig.Ship(1) && rig.Ship(2));
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  rig.Place(rig.Ship(1), 3, 1, 60, 170);
  rig.Place(rig.Ship(2), 3, 2, 30, 170);
  rig.Spawn("MapNpc", 3, 1, 90, 170);
  rig.Spawn("MapNpc", 3, 1, 30 - 60.01f, 170);
  rig.Spawn("MapNpc", 3, 2, 40, 170);
  rig.Spawn("Manager", 0, 0, 0, 0);
  rig.StepSeconds(0.6);
  rig.Ship(1)->GetComponent<PlayerStatsOnline>()->isDead = true;
}

// A connection that becomes ready or gets its player is checked against every object at once:
// the same answers as one check an object, dead, on another layer, without a map location.
TEST(MapInterestWorld, ANewcomersChecksAtOnceAnswerAsOneByOne) {
  InterestRig rig(3);
  ASSERT_NO_FATAL_FAILURE(SetUpMixedSea(rig));
  engine::World::Scope scope(rig.server);
  size_t seen = 0, unseen = 0;
  for (const auto& [connId, conn] : rig.S().connections()) {
    std::vector<net::NetworkIdentity*> all, oneByOne;
    for (const auto& [id, identity] : rig.S().spawned()) {
      all.push_back(identity);
      if (rig.policy->OnCheckObserver(*identity, *conn)) oneByOne.push_back(identity);
    }
    seen += oneByOne.size();
    unseen += all.size() - oneByOne.size();
    rig.policy->OnCheckObservers(*conn, all);
    EXPECT_EQ(all, oneByOne) << "connection " << connId;
  }
  EXPECT_GT(seen, 0u);
  EXPECT_GT(unseen, 0u);
}

// An object's rebuild outside the pass (at its spawn) asks the players on its map: the same
// answers, in connection order, as one check of every connection's player, for a dead
// observer, other layers, exactly at and just past the distance, and an object without a
// map location; again after a ship moved to another map, and one to the hunt map.
TEST(MapInterestWorld, AnObjectsRebuildAtItsSpawnAnswersAsOneByOne) {
  InterestRig rig(3);
  ASSERT_NO_FATAL_FAILURE(SetUpMixedSea(rig));
  rig.Spawn("MapNpc", 0, 0, 35, 170);
  auto check = [&](const char* layout) {
    engine::World::Scope scope(rig.server);
    size_t seen = 0, unseen = 0;
    for (const auto& [id, identity] : rig.S().spawned()) {
      std::vector<net::NetworkConnection*> rebuilt, oneByOne;
      for (const auto& [connId, conn] : rig.S().connections()) {
        net::NetworkIdentity* player = conn->identity();
        if (player && (player == identity || rig.policy->CanObserve(identity, player))) oneByOne.push_back(conn.get());
      }
      seen += oneByOne.size();
      unseen += rig.S().connections().size() - oneByOne.size();
      rig.policy->OnRebuildObservers(*identity, rebuilt);
      EXPECT_EQ(rebuilt, oneByOne) << layout << ", object " << id;
    }
    EXPECT_GT(seen, 0u) << layout;
    EXPECT_GT(unseen, 0u) << layout;
  };
  check("as set up");
  rig.Place(rig.Ship(2), 3, 1, 35, 170);
  rig.Place(rig.Ship(0), 0, 0, 30, 170);
  rig.Step(2);
  check("after two moves");
}

TEST(MapInterestWorld, ADeathHidesTheMapBothWaysAtTheNextPass) {
  InterestRig rig(2);
  rig.Place(rig.Ship(0), 7, 1, 30, 430);
  rig.Place(rig.Ship(1), 7, 1, 40, 430);
  auto* npc = rig.Spawn("MapNpc", 7, 1, 35, 430);
  auto* manager = rig.Spawn("Manager", 0, 0, 0, 0);
  rig.StepSeconds(0.6);
  uint32_t s0 = rig.ShipId(0), s1 = rig.ShipId(1);
  ASSERT_TRUE(rig.Sees(0, s1) && rig.Sees(1, s0) && rig.Sees(1, InterestRig::NetId(npc)));

  auto* stats = rig.Ship(1)->GetComponent<PlayerStatsOnline>();
  stats->isDead = true;
  // A pass runs at least every half second (the sweep refills the empty queue).
  rig.StepSeconds(0.55);
  EXPECT_FALSE(rig.Sees(0, s1));
  EXPECT_FALSE(rig.Sees(1, s0));
  EXPECT_FALSE(rig.Sees(1, InterestRig::NetId(npc)));
  EXPECT_TRUE(rig.Sees(1, s1)) << "a dead player still sees its own ship";
  EXPECT_TRUE(rig.Sees(1, InterestRig::NetId(manager))) << "objects without a map are seen by the dead too";

  stats->adminGodMode = true;  // god mode: a dead ship stays visible and keeps seeing
  rig.StepSeconds(0.55);
  EXPECT_TRUE(rig.Sees(0, s1));
  EXPECT_TRUE(rig.Sees(1, s0));
  EXPECT_TRUE(rig.Sees(1, InterestRig::NetId(npc)));
}

TEST(MapInterestWorld, SpawnBudgetDefersPlayerShipsComingIntoView) {
  InterestRig rig(1);
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  std::vector<engine::GameObject*> ships, npcs;
  for (int i = 0; i < 10; ++i) ships.push_back(rig.Spawn("MapShip", 5, 1, 30.0f + i, 300));
  for (int i = 0; i < 4; ++i) npcs.push_back(rig.Spawn("MapNpc", 5, 1, 30.0f, 300.0f + i));
  rig.StepSeconds(0.6);
  auto count = [&](const std::vector<engine::GameObject*>& v) {
    int n = 0;
    for (auto* g : v) n += rig.Sees(0, InterestRig::NetId(g));
    return n;
  };
  ASSERT_EQ(count(ships) + count(npcs), 0);
  // All come into view in one frame.
  for (auto* g : ships) rig.Place(g, 3, 1, g->transform().position().x, 175);
  for (auto* g : npcs) rig.Place(g, 3, 1, 20, 175);
  rig.Step(2);  // the rebuilds run one frame after the map change
  EXPECT_EQ(count(ships), 2);
  EXPECT_EQ(count(npcs), 4) << "computer ships never wait for tokens";
  // The rest follow at 40 a second.
  int frames = 0;
  while (count(ships) < 10 && frames < 60) {
    rig.Step();
    ++frames;
  }
  EXPECT_EQ(count(ships), 10);
  EXPECT_NEAR(frames * rig.dt, 8 / 40.0, 3 * rig.dt);
}

TEST(MapInterestWorld, EnteringTheHuntMapQueuesEverythingThere) {
  InterestRig rig(1);
  {
    engine::World::Scope s(rig.server);
    rig.policy->core.hardObserverDistance = 60;
  }
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  auto* eventShip = rig.Spawn("MapNpc", 0, 0, 900, 900);
  eventShip->GetComponent<NpcIdentityOnline>()->isEventNpc = true;
  auto* farShip = rig.Spawn("MapNpc", 0, 0, 900, 900);
  auto* nearShip = rig.Spawn("MapNpc", 0, 0, 810, 60);
  rig.StepSeconds(0.6);
  rig.Place(rig.Ship(0), 0, 0, 800, 60);
  // Every object on 0/0 is queued at once, beside the ship's own rebuild.
  {
    engine::World::Scope s(rig.server);
    EXPECT_GE(rig.policy->core.queuedNetIds.size(), 3u);
  }
  rig.Step(3);
  EXPECT_TRUE(rig.Sees(0, InterestRig::NetId(eventShip))) << "event ships are seen map-wide on 0/0";
  EXPECT_FALSE(rig.Sees(0, InterestRig::NetId(farShip)));
  EXPECT_TRUE(rig.Sees(0, InterestRig::NetId(nearShip)));
}

}  // namespace

namespace tdw {
namespace {

// A sailing ship's position reaches an observer near it ten times a second and one at the
// far third of the observer distance a few times; both end on the spot where it stopped.
TEST(MapInterestWorld, FarObserversTakeAShipsMovementLessOftenAndSeeWhereItStops) {
  InterestRig rig(3);
  ASSERT_TRUE(rig.Ship(0) && rig.Ship(1) && rig.Ship(2));
  rig.Place(rig.Ship(0), 3, 1, 60, 170);
  rig.Place(rig.Ship(1), 3, 1, 60, 180);  // 10 away: the nearest third
  rig.Place(rig.Ship(2), 3, 1, 60, 222);  // 52 away: the far third
  rig.StepSeconds(1.0);
  const uint32_t sailer = rig.ShipId(0);
  ASSERT_TRUE(rig.Sees(1, sailer) && rig.Sees(2, sailer));
  auto copyOf = [&](int client) { return rig.C(client).FindSpawned(sailer)->Owner()->GetComponent<ShipMovement>(); };
  auto* serverMover = rig.Ship(0)->GetComponent<ShipMovement>();
  {
    engine::World::Scope s(rig.server);
    serverMover->MoveToWorld({52, 170, 0});
  }
  int updates[3] = {};
  engine::Vec2 last[3] = {copyOf(1)->basePos, copyOf(1)->basePos, copyOf(2)->basePos};
  for (int frame = 0; frame < 120; ++frame) {
    rig.Step();
    for (int c : {1, 2}) {
      const engine::Vec2 p = copyOf(c)->basePos;
      if (!(p == last[c])) ++updates[c];
      last[c] = p;
    }
  }
  ASSERT_TRUE(serverMover->DebugHasWaypoint()) << "still sailing after two seconds";
  EXPECT_NEAR(updates[1], 18, 2) << "every tenth of a second near (7 frames)";
  EXPECT_NEAR(updates[2], 5, 1) << "two and a half a second far";
  for (int frame = 0; frame < 1200 && serverMover->DebugHasWaypoint(); ++frame) rig.Step();
  ASSERT_FALSE(serverMover->DebugHasWaypoint()) << "arrived";
  rig.StepSeconds(0.5);
  EXPECT_EQ(copyOf(1)->basePos.Value(), serverMover->basePos.Value());
  EXPECT_EQ(copyOf(2)->basePos.Value(), serverMover->basePos.Value()) << "the far copy is left where it stopped";
}

// In a crowd the same ship 10 away comes at a quarter of the rate: the observer's nearest
// other player, 2 away, is all it takes at full rate (one ship, for the test), and 10 is
// beyond twice that.
TEST(MapInterestWorld, InACrowdOnlyTheNearestShipsComeAtTheFullRate) {
  InterestRig rig(3);
  ASSERT_TRUE(rig.Ship(0) && rig.Ship(1) && rig.Ship(2));
  rig.policy->core.crowdFullRateShips = 1;
  rig.Place(rig.Ship(0), 3, 1, 60, 170);
  rig.Place(rig.Ship(1), 3, 1, 60, 180);  // 10 from the sailer
  rig.Place(rig.Ship(2), 3, 1, 60, 182);  // 2 from ship 1
  rig.StepSeconds(1.0);
  const uint32_t sailer = rig.ShipId(0);
  ASSERT_TRUE(rig.Sees(1, sailer));
  auto* copy = rig.C(1).FindSpawned(sailer)->Owner()->GetComponent<ShipMovement>();
  auto* serverMover = rig.Ship(0)->GetComponent<ShipMovement>();
  {
    engine::World::Scope s(rig.server);
    serverMover->MoveToWorld({52, 170, 0});
  }
  int updates = 0;
  engine::Vec2 last = copy->basePos;
  for (int frame = 0; frame < 120; ++frame) {
    rig.Step();
    const engine::Vec2 p = copy->basePos;
    if (!(p == last)) ++updates;
    last = p;
  }
  ASSERT_TRUE(serverMover->DebugHasWaypoint()) << "still sailing after two seconds";
  EXPECT_NEAR(updates, 5, 1) << "two and a half a second, not ten";
  for (int frame = 0; frame < 1200 && serverMover->DebugHasWaypoint(); ++frame) rig.Step();
  rig.StepSeconds(0.5);
  EXPECT_EQ(copy->basePos.Value(), serverMover->basePos.Value()) << "and it ends where it stopped";
}

}  // namespace
}  // namespace tdw
