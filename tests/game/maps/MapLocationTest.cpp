/*
 * Checks how a ship's map id is limited, stored on the server, copied to clients and then used to
 * decide who sees whom and which map a client shows. Most tests change the id through ServerSetMap
 * or the rig's Place, step the worlds so the change can travel, and then read the result on the
 * side that received it. Two tests go around that path: one writes the synced fields by hand in a
 * client world with no network, the other runs server and client in one world as a host.
 */
#include <gtest/gtest.h>

#include "game/maps/InterestRig.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/WorldMapData.h"
#include "net/NetworkClient.h"
#include "net/NetworkManager.h"

using namespace tdw;
using test::InterestRig;

namespace {

MapLocationOnline* Loc(engine::GameObject* g) { return g->GetComponent<MapLocationOnline>(); }

// LimitMapId corrects the number and layer in place and returns whether the result is a map. A row
// holds the input, the expected return value and the expected ids afterwards, which are checked
// even when the call fails.
TEST(MapLocation, RequestedIdsAreLimitedByKind) {
  struct Case {
    int n, l;
    bool ok;
    int en, el;
  };
  // Numbers such as 16, 25, 30 and 50, which belong to no kind, end at 15, so 16/3 becomes 15/2. A
  // bonus layer is held to 1..999, but a grid layer of 0 is not raised: 30/0 is refused, with its
  // number already changed to 15.
  const Case cases[] = {
      {22, 0, true, 22, 1},   {22, 5000, true, 22, 999}, {41, 9, true, 41, 1},   {33, 2, true, 33, 1},
      {16, 3, true, 15, 2},   {50, 7, true, 15, 2},      {-1, -1, true, 0, 0},   {0, 0, true, 0, 0},
      {7, 2, true, 7, 2},     {7, 0, false, 7, 0},       {-3, 1, false, 0, 1},   {0, 2, false, 0, 2},
      {25, 1, true, 15, 1},   {30, 0, false, 15, 0},
  };
  for (const auto& c : cases) {
    // Copies, because the call overwrites them and the messages below must print the original
    // input.
    int n = c.n, l = c.l;
    EXPECT_EQ(MapLocationOnline::LimitMapId(n, l), c.ok) << c.n << "/" << c.l;
    EXPECT_EQ(n, c.en) << c.n << "/" << c.l;
    EXPECT_EQ(l, c.el) << c.n << "/" << c.l;
  }
}

TEST(MapLocation, ServerSetMapStoresSyncsAndRegisters) {
  InterestRig rig(2, test::InterestPlayers::Bare);
  engine::World::Scope s(rig.server);
  rig.server.EnableLogCapture(true);
  auto* ship = rig.Ship(0);
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  auto* loc = Loc(ship);
  EXPECT_EQ(loc->MapCode(), "0/0");  // never set: the hunt map's id

  loc->ServerSetMap(22, 5000);
  EXPECT_EQ(loc->MapCode(), "22/999");
  EXPECT_EQ(loc->prevMapNumber * 10 + loc->prevMapLayer, 0);
  loc->ServerSetMap(3, 1);
  // The factor of 1000 keeps number and layer apart, as a bonus layer can reach 999: 22 * 1000 +
  // 999 = 22999.
  EXPECT_EQ(loc->prevMapNumber * 1000 + loc->prevMapLayer, 22999);
  loc->ServerSetMap(3, 1);  // the same id again: registered once
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(3, 1).size(), 1u);
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(3, 1).count(stats), 1u);
  // A change takes the player out of the old map's set, and asking for a map nobody has entered,
  // like 9/9, gives an empty set.
  EXPECT_TRUE(PlayerMapRegistry::GetPlayersOnMap(22, 999).empty());
  EXPECT_TRUE(PlayerMapRegistry::GetPlayersOnMap(9, 9).empty());
  EXPECT_EQ(PlayerMapRegistry::Key(22, 4), "22_4");

  // An id that is no map changes nothing and says so.
  loc->ServerSetMap(7, 0);
  EXPECT_EQ(loc->MapCode(), "3/1");
  // This is 3 and no longer 22, because the repeated 3/1 call above had already made 3/1 the
  // previous map too.
  EXPECT_EQ(loc->prevMapNumber, 3);
  EXPECT_TRUE(rig.server.LogContains("[MapLocationOnline] ServerSetMap: 7/0 bir harita değil"));
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(3, 1).size(), 1u);

  // Two bonus instances are two sets and never the same map.
  auto* other = rig.Ship(1);
  Loc(ship)->ServerSetMap(22, 4);
  Loc(other)->ServerSetMap(22, 5);
  EXPECT_FALSE(Loc(ship)->IsSameMap(Loc(other)));
  EXPECT_FALSE(Loc(ship)->IsSameMap(nullptr));
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(22, 4).size(), 1u);
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(22, 5).size(), 1u);
  Loc(other)->ServerSetMap(22, 4);
  EXPECT_TRUE(Loc(ship)->IsSameMap(Loc(other)));
  EXPECT_TRUE(PlayerMapRegistry::GetPlayersOnMap(22, 5).empty());
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(22, 4).size(), 2u);

  // The fields travel to the clients.
  rig.Step(2);
  // Looked up by network id, since the server's object pointer means nothing in the client's
  // world.
  auto* onClient = rig.C(1).FindSpawned(rig.ShipId(0));
  ASSERT_NE(onClient, nullptr);
  EXPECT_EQ(onClient->GetComponent<MapLocationOnline>()->MapCode(), "22/4");

  // A player that stops is in no set.
  rig.S().Destroy(ship);
  rig.Step(1);
  // The one left is the second ship, which joined 22/4 above.
  EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(22, 4).size(), 1u);
}

// The object has a network identity but no server was started. 5/1 is a valid id, so the refusal
// can't come from the limits.
TEST(MapLocation, OffTheServerItWarnsAndDoesNothing) {
  engine::World w;
  engine::World::Scope s(w);
  w.EnableLogCapture(true);
  auto* g = w.CreateObject("Loose");
  g->AddComponent<net::NetworkIdentity>();
  auto* loc = g->AddComponent<MapLocationOnline>();
  loc->ServerSetMap(5, 1);
  EXPECT_EQ(loc->MapCode(), "0/0");
  EXPECT_TRUE(w.LogContains("[MapLocationOnline] ServerSetMap"));
}

TEST(MapLocation, LeavingAMapRebuildsThePlayersLeftBehind) {
  InterestRig rig(2, test::InterestPlayers::Bare);
  {
    // No sweeps after the first: only the rebuilds a map change asks for run.
    engine::World::Scope s(rig.server);
    rig.policy->core.rebuildInterval = 1000;
  }
  rig.Place(rig.Ship(0), 5, 1, 30, 300);
  rig.Place(rig.Ship(1), 5, 1, 35, 300);
  rig.Step(3);
  // Without this the EXPECT_FALSE checks below would also pass if the ships had never seen each
  // other.
  ASSERT_TRUE(rig.Sees(1, rig.ShipId(0)));
  rig.Place(rig.Ship(0), 6, 1, 30, 300);
  rig.Step(3);
  EXPECT_FALSE(rig.Sees(1, rig.ShipId(0)));
  EXPECT_FALSE(rig.Sees(0, rig.ShipId(1))) << "the player left on 5/1 was rebuilt as well";
  // Leaving the hunt map rebuilds nobody left behind there: only the sweep reaches them.
  rig.Place(rig.Ship(0), 0, 0, 30, 300);
  rig.Place(rig.Ship(1), 0, 0, 35, 300);
  rig.Step(3);
  ASSERT_TRUE(rig.Sees(0, rig.ShipId(1)));
  rig.Place(rig.Ship(0), 7, 1, 30, 300);
  rig.Step(3);
  EXPECT_FALSE(rig.Sees(1, rig.ShipId(0)));
  // Only the moving ship's own observers were rebuilt. Client 0 keeps its copy of ship 1 until a
  // sweep, and the interval of 1000 keeps that out of this test.
  EXPECT_TRUE(rig.Sees(0, rig.ShipId(1)));
}

TEST(MapLocation, TheLocalPlayersMapIsShownOnItsClient) {
  InterestRig rig(1, test::InterestPlayers::Bare);
  auto& client = *rig.clients[0];
  // The client needs map objects of its own, because the checks compare pointers from the client's
  // layout.
  ASSERT_TRUE(EnsureWorldMaps(client));
  rig.Step(2);
  engine::World::Scope s(client);
  auto* layout = MapGridLayout::Instance();
  rig.Place(rig.Ship(0), 3, 2, 150, 170);
  rig.Step(3);
  EXPECT_EQ(OnlineSeaMap::Instance(), layout->GetMap(3, 2));
  // Both fields change in one update: the hook runs for 5/2 (new number, old layer) and
  // then for 5/1; the second one stays shown.
  rig.Place(rig.Ship(0), 5, 1, 30, 300);
  rig.Step(3);
  EXPECT_EQ(OnlineSeaMap::Instance(), layout->GetMap(5, 1));
  EXPECT_TRUE(layout->GetMap(5, 1)->gameObject().activeSelf());
  EXPECT_FALSE(layout->GetMap(3, 2)->gameObject().activeSelf());
}

}  // namespace

namespace {

TEST(MapLocation, TheClientShowsOnlyTheMapBoundObjectsOfItsMap) {
  auto w = test::MakeMapsWorld(false);
  engine::World::Scope s(*w);
  auto make = [&](const char* name, int n, int l, bool player) {
    auto* g = w->CreateObject(name);
    auto* loc = g->AddComponent<MapLocationOnline>();
    loc->mapNumber = n;  // as received from the server
    loc->mapLayer = l;
    // The stats component is what tells a player ship from a map-bound object here.
    if (player) g->AddComponent<PlayerStatsOnline>();
    return g;
  };
  auto* here = make("here", 3, 1, false);
  auto* otherLayer = make("otherLayer", 3, 2, false);
  auto* elsewhere = make("elsewhere", 9, 1, false);
  auto* hunt = make("hunt", 0, 0, false);
  auto* ship = make("ship", 9, 1, true);
  // Both start switched off, so the call must turn the matching one on and leave the other layer
  // of the same map number off.
  otherLayer->SetActive(false);
  here->SetActive(false);
  MapGridLayout::Instance()->OnLocalPlayerMapChanged(3, 1);
  EXPECT_TRUE(here->activeSelf());
  EXPECT_FALSE(otherLayer->activeSelf());
  EXPECT_FALSE(elsewhere->activeSelf());
  EXPECT_TRUE(hunt->activeSelf()) << "map number 0 is left alone";
  EXPECT_TRUE(ship->activeSelf()) << "player ships are not map-bound objects";
  // Moving on must also undo the first change: 3/1 goes off and 9/1 comes back.
  MapGridLayout::Instance()->OnLocalPlayerMapChanged(9, 1);
  EXPECT_FALSE(here->activeSelf());
  EXPECT_TRUE(elsewhere->activeSelf());
}

}  // namespace

namespace {

TEST(MapLocation, AHostKeepsTheServersObjectsRunning) {
  test::InterestRig rig(0);
  auto* m = net::NetworkManager::Instance();
  {
    engine::World::Scope s(rig.server);
    // Fetched again inside the scope, so that it is the server world's manager that is stopped and
    // restarted as a host.
    m = net::NetworkManager::Instance();
    m->StopServer();
    ASSERT_TRUE(EnsureWorldMaps(rig.server));
    ASSERT_TRUE(m->StartHost());
  }
  rig.Step(4);
  engine::World::Scope s(rig.server);
  auto* lp = net::NetworkClient::For(rig.server).localPlayer();
  ASSERT_NE(lp, nullptr);
  auto* npc = rig.Spawn("MapNpc", 9, 1, 30, 560);
  rig.Place(lp->Owner(), 3, 1, 30, 170);  // on a host the hook runs at once
  rig.Step(2);
  EXPECT_EQ(OnlineSeaMap::Instance(), MapGridLayout::Instance()->GetMap(3, 1));
  // A plain client would switch off an object on another map. On a host the same object is the
  // server's own, so hiding it would stop it.
  EXPECT_TRUE(npc->activeSelf()) << "the server's computer ship on 9/1 keeps running";
}

}  // namespace
