// The real player ship at sea: a server world started the way the headless program starts
// (the module list, the dedicated-server start) and client worlds started the way the
// client program starts (the module list, the login scene, the game scene on connect), all
// building the "Player" template, over the in-memory transport with the website stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldBlocker.h"
#include "game/network/SessionRig.h"
#include "game/panels/login/LoginScene.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/network/ClientBoot.h"
#include "support/GameServerStart.h"
#include "support/ShipsInSight.h"

namespace tdw {
namespace {

using engine::Vec2;

struct SeaRig {
  test::TempDir dir;
  test::ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server;
  TidewatchNetworkManager* sm = nullptr;
  struct Client {
    std::unique_ptr<engine::World> world;
    net::NetworkClient& Net() { return net::NetworkClient::For(*world); }
  };
  std::vector<std::unique_ptr<Client>> clients;
  double dt = 1.0 / 60;

  SeaRig() {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir.path() / "server";
    so.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site.Url()});
    server = std::make_unique<engine::World>(so);
    server->EnableLogCapture(true);
    engine::World::Scope scope(*server);
    // The program's start, with the in-memory network in place of the UDP one, as every test
    // server starts: no daily restart (a run that met 09:00 UTC would end its server), no
    // console port, no obstacle-field prewarm.
    sm = test::StartGameServer(*server, transport);
    // These tests watch the players' own ships: the shipped computer ships of 1/1 would come
    // for them and sink them while they wait for each other.
    test::QuietSea(*server);
    EXPECT_FALSE(server->QuitRequested());
    EXPECT_TRUE(sm->server().active());
    EXPECT_NE(MapGridLayout::Instance(), nullptr);
  }
  ~SeaRig() {
    clients.clear();
    server.reset();
  }

  // A client program that logs in with the token once its ship exists.
  Client& Connect(const std::string& name, const std::string& token) {
    engine::WorldOptions co;
    co.name = "client" + std::to_string(clients.size());
    co.noGraphics = true;
    co.persistentDataPath = dir.path() / co.name;
    auto c = std::make_unique<Client>();
    c->world = std::make_unique<engine::World>(co);
    engine::World& w = *c->world;
    engine::World::Scope scope(w);
    StartClient(w);
    w.LoadSceneImmediate("Client");
    auto* manager = dynamic_cast<TidewatchNetworkManager*>(net::NetworkManager::Instance());
    EXPECT_NE(manager, nullptr);
    manager->transport = transport;
    manager->networkAddress = "server";
    ClientLoginData::Instance()->playerName = name;
    ClientLoginData::Instance()->token = token;
    EXPECT_TRUE(manager->StartClient());
    clients.push_back(std::move(c));
    return *clients.back();
  }
  void Drop(Client& c) {
    for (auto it = clients.begin(); it != clients.end(); ++it)
      if (it->get() == &c) {
        clients.erase(it);
        return;
      }
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      server->Step(dt);
      for (auto& c : clients) c->world->Step(dt);
    }
  }
  bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < static_cast<int>(seconds / dt) && !done(); ++i) {
      Step();
      if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }

  // For what waits on the website's answer (another thread): a wall-clock limit.
  bool StepUntilReal(const std::function<bool()>& done) {
    return test::StepUntilReal([this] { Step(); }, done);
  }

  net::NetworkServer& S() { return net::NetworkServer::For(*server); }
  engine::GameObject* Own(Client& c) {
    auto* lp = c.Net().localPlayer();
    return lp ? lp->Owner() : nullptr;
  }
  engine::GameObject* ServerShipOf(Client& c) {
    auto* lp = c.Net().localPlayer();
    auto* id = lp ? S().FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  // viewer's copy of owner's ship.
  engine::GameObject* Seen(Client& viewer, Client& owner) {
    auto* lp = owner.Net().localPlayer();
    auto* id = lp ? viewer.Net().FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  // Logged in, the session restored and the client shows its ship on its map.
  bool AtSea(Client& c) {
    auto* ship = ServerShipOf(c);
    auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
    auto* own = Own(c);
    return save && save->sessionLoaded && own && c.world->ActiveScene() == kGameSceneName &&
           own->GetComponent<MapLocationOnline>()->MapCode() == ship->GetComponent<MapLocationOnline>()->MapCode() &&
           Vec2::Distance(Pos(own), Base(ship)) < 0.01f;
  }
  static Vec2 Pos(engine::GameObject* g) { return g->transform().position().xy(); }
  static Vec2 Base(engine::GameObject* g) { return g->GetComponent<ShipMovement>()->basePos.Value(); }
  MapBox Bounds(int n, int l) {
    engine::World::Scope scope(*server);
    return MapGridLayout::Instance()->GetMapBounds(n, l);
  }
  bool Water(Vec2 p) {
    engine::World::Scope scope(*server);
    return !WorldBlocker::IsBlocked(p);
  }
  bool Idle(engine::GameObject* ship) { return !ship->GetComponent<ShipNetworkSync>()->IsMoving(); }
  bool Send(Client& c, Vec2 to) {
    engine::World::Scope scope(*c.world);
    return Own(c)->GetComponent<ShipMovementInput>()->SendMoveCommand({to.x, to.y, 0});
  }
};

bool Inside(const MapBox& b, Vec2 p, float margin) {
  return p.x >= b.min().x + margin && p.x <= b.max().x - margin && p.y >= b.min().y + margin &&
         p.y <= b.max().y - margin;
}

// A water point on the lattice about `offset` away from `from`, inside map n/l.
Vec2 WaterNear(SeaRig& rig, Vec2 from, Vec2 offset, int n = 1, int l = 1) {
  engine::World::Scope scope(*rig.server);
  const MapBox b = rig.Bounds(n, l);
  for (float k = 1; k > 0.2f; k -= 0.1f)
    for (float s : {1.0f, -1.0f}) {
      Vec2 p = from + offset * (k * s);
      if (!Inside(b, p, 3)) continue;
      Vec2 q = ShipMovement::SnapToLattice({p.x, p.y, 0}).xy();
      if (!WorldBlocker::IsBlocked(q, 1.0f)) return q;
    }
  ADD_FAILURE() << "no water near the ship";
  return from;
}

TEST(ShipAtSea, ALoggedInShipIsPlacedSailsIsSeenByOthersAndComesBackWhereItWasSaved) {
  SeaRig rig;
  rig.sm->offlineShipStaySeconds = 1;
  auto& a = rig.Connect("Anne", "good-7");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(a); })) << "the ship of a new account reaches the sea";

  // Server and client build the same ship from the template.
  engine::GameObject* ship = rig.ServerShipOf(a);
  engine::GameObject* own = rig.Own(a);
  for (engine::GameObject* g : {ship, own}) {
    EXPECT_NE(g->GetComponent<MapLocationOnline>(), nullptr);
    EXPECT_NE(g->GetComponent<ShipNetworkSync>(), nullptr);
    EXPECT_NE(g->GetComponent<ShipMovement>(), nullptr);
    EXPECT_NE(g->GetComponent<MapTransitionOnline>(), nullptr);
  }
  // A new account starts on 1/1, at least a unit inside its edges, on water, on the lattice,
  // and in the server's register of that map.
  EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->MapCode(), "1/1");
  const Vec2 start = SeaRig::Base(ship);
  EXPECT_TRUE(Inside(rig.Bounds(1, 1), start, 1)) << start.x << "," << start.y;
  EXPECT_TRUE(rig.Water(start));
  EXPECT_TRUE(IsoSeaGrid::IsOnNode(start));
  EXPECT_EQ(SeaRig::Pos(ship), start);
  {
    engine::World::Scope scope(*rig.server);
    EXPECT_EQ(PlayerMapRegistry::GetPlayersOnMap(1, 1).count(ship->GetComponent<PlayerStatsOnline>()), 1u);
  }
  {
    engine::World::Scope scope(*a.world);
    ASSERT_NE(MapGridLayout::Instance(), nullptr) << "the game scene keeps the world's maps";
    EXPECT_EQ(MapGridLayout::Instance()->GetMapBounds(1, 1).min().xy(), rig.Bounds(1, 1).min().xy());
  }

  // The owner's move command sails the ship on the server, and the owner's copy follows.
  const Vec2 goal = WaterNear(rig, start, {12, 7});
  ASSERT_TRUE(rig.Send(a, goal));
  ASSERT_TRUE(rig.StepUntil([&] { return !rig.Idle(ship); }, 2)) << "the server ship sets sail";
  ASSERT_TRUE(rig.StepUntil([&] { return rig.Idle(ship) && rig.Idle(own) && Vec2::Distance(SeaRig::Pos(own), SeaRig::Base(ship)) < 0.05f; }, 20));
  const Vec2 reached = SeaRig::Base(ship);
  EXPECT_LT(Vec2::Distance(reached, goal), 1.0f) << "at " << reached.x << "," << reached.y;
  EXPECT_GT(Vec2::Distance(reached, start), 5.0f);
  EXPECT_EQ(SeaRig::Pos(ship), reached);

  // A second player sees the first ship where the server has it and sees it sail.
  auto& b = rig.Connect("Bart", "good-8");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(b); }));
  test::PlaceBeside(*rig.ServerShipOf(b), *ship);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.Seen(b, a) != nullptr && rig.Seen(a, b) != nullptr; }, 10));
  engine::GameObject* seen = rig.Seen(b, a);
  EXPECT_EQ(seen->GetComponent<MapLocationOnline>()->MapCode(), "1/1");
  ASSERT_TRUE(rig.StepUntil([&] { return Vec2::Distance(SeaRig::Pos(seen), reached) < 0.05f; }, 5));
  const Vec2 back = WaterNear(rig, reached, start - reached);
  ASSERT_TRUE(rig.Send(a, back));
  bool sawItMove = false;
  ASSERT_TRUE(rig.StepUntil([&] {
    sawItMove = sawItMove || Vec2::Distance(SeaRig::Pos(seen), reached) > 1.0f;
    return rig.Idle(ship) && Vec2::Distance(SeaRig::Base(ship), reached) > 1.0f &&
           Vec2::Distance(SeaRig::Pos(seen), SeaRig::Base(ship)) < 0.05f;
  }, 20));
  EXPECT_TRUE(sawItMove);
  const Vec2 sailed = SeaRig::Base(ship);

  // The other player cannot steer it: only the owner's commands reach a ship.
  {
    engine::World::Scope scope(*b.world);
    seen->GetComponent<ShipMovement>()->CmdMoveToWorld(engine::Vec3{start.x, start.y, 0}, sailed, uint16_t{99});
  }
  rig.Step(30);
  EXPECT_EQ(SeaRig::Base(ship), sailed);

  // Ships on different maps are not sent to each other.
  {
    engine::World::Scope scope(*rig.server);
    engine::GameObject* other = rig.ServerShipOf(b);
    other->GetComponent<MapLocationOnline>()->ServerSetMap(2, 1);
    const Vec2 p = WaterNear(rig, rig.Bounds(2, 1).center.xy(), {8, 8}, 2, 1);
    other->GetComponent<ShipMovement>()->ServerClearTargetPosition({p.x, p.y, 0});
  }
  ASSERT_TRUE(rig.StepUntil([&] { return !rig.Seen(b, a) && !rig.Seen(a, b); }, 5))
      << "each client keeps only its own map's ships";
  EXPECT_NE(rig.Own(b), nullptr) << "the own ship stays";

  // The ship's hit points answer the mover: a sunk ship takes no move command.
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  stats->isDead = true;
  {
    engine::World::Scope scope(*a.world);
    own->GetComponent<ShipMovement>()->CmdMoveToWorld(engine::Vec3{start.x, start.y, 0}, sailed, uint16_t{100});
  }
  rig.Step(30);
  EXPECT_EQ(SeaRig::Base(ship), sailed) << "a sunk ship stays put";
  stats->isDead = false;

  // The map change works on the real ship; fresh damage keeps it from leaving a PvP map for
  // a PvE one, and once the fight is 10 s old it may.
  Vec2 edge{};
  {
    engine::World::Scope scope(*rig.server);
    const MapBox b3 = rig.Bounds(3, 1);
    for (float x = 20; x < 110 && edge == Vec2{}; x += 1.5f) {
      const Vec2 p = b3.min().xy() + Vec2{x, 0.6f};
      if (!WorldBlocker::IsBlocked(p, 1.0f)) edge = p;
    }
    ASSERT_NE(edge, Vec2{});
    ship->GetComponent<MapLocationOnline>()->ServerSetMap(3, 1);
    ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({edge.x, edge.y, 0});
    EXPECT_GT(stats->ServerTakeDamage(10), 0);
  }
  auto press = [&] {
    engine::World::Scope scope(*a.world);
    own->GetComponent<MapTransitionOnline>()->CmdChangeMap();
  };
  rig.Step(70);
  press();
  rig.Step(10);
  EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->MapCode(), "3/1");
  ASSERT_FALSE(own->GetComponent<MapTransitionOnline>()->clientNotices.empty());
  EXPECT_EQ(own->GetComponent<MapTransitionOnline>()->clientNotices.back(),
            "Aktif savaş esnasında PVE haritasına geçemezsin!");
  rig.Step(static_cast<int>(10 / rig.dt));
  press();
  ASSERT_TRUE(rig.StepUntil([&] {
    return own->GetComponent<MapLocationOnline>()->MapCode() == "1/1" && rig.Idle(own) &&
           Vec2::Distance(SeaRig::Pos(own), SeaRig::Base(ship)) < 0.01f;
  }, 5));
  EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->MapCode(), "1/1");
  EXPECT_TRUE(Inside(rig.Bounds(1, 1), SeaRig::Base(ship), 0));
  const Vec2 left = SeaRig::Base(ship);

  // Logging out saves the ship; once its offline stay ends it is gone, and the next login
  // puts it back on its map where it was.
  rig.Drop(a);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.server->FindObjectsOfType<PlayerSessionSaveOnline>().size() == 1; }, 10));
  PlayerSaveUtility::FlushAllAndWait(5000);
  auto& again = rig.Connect("Anne", "good-7");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(again); }));
  engine::GameObject* restored = rig.ServerShipOf(again);
  EXPECT_EQ(restored->GetComponent<MapLocationOnline>()->MapCode(), "1/1");
  EXPECT_LT(Vec2::Distance(SeaRig::Base(restored), left), 0.01f)
      << "restored at " << SeaRig::Base(restored).x << "," << SeaRig::Base(restored).y;
  EXPECT_LT(Vec2::Distance(SeaRig::Pos(rig.Own(again)), left), 0.01f);
}

// The room for a sail's route lists comes with their first use: the server's copies never
// predict nor smooth a route and hold none, the owner's copy predicts and the other player's
// copy smooths the legs it is sent, each as before.
TEST(ShipAtSea, OnlyTheCopiesThatPredictOrSmoothASailHoldRoomForItsRoute) {
  SeaRig rig;
  auto& a = rig.Connect("Anne", "good-7");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(a); }));
  auto& b = rig.Connect("Bart", "good-8");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(b); }));
  engine::GameObject* ship = rig.ServerShipOf(a);
  test::PlaceBeside(*rig.ServerShipOf(b), *ship);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.Seen(b, a) != nullptr; }, 10));
  engine::GameObject* own = rig.Own(a);
  engine::GameObject* seen = rig.Seen(b, a);
  ASSERT_TRUE(rig.StepUntil([&] { return Vec2::Distance(SeaRig::Pos(seen), SeaRig::Base(ship)) < 0.05f; }, 10));

  const Vec2 goal = WaterNear(rig, SeaRig::Base(ship), {12, 7});
  ASSERT_TRUE(rig.Send(a, goal));
  bool predicted = false;
  ASSERT_TRUE(rig.StepUntil([&] {
    predicted = predicted || own->GetComponent<ShipLocalPrediction>()->DebugRoute().size() >= 2;
    return !rig.Idle(ship);
  }, 2));
  ASSERT_TRUE(rig.StepUntil([&] {
    predicted = predicted || own->GetComponent<ShipLocalPrediction>()->DebugRoute().size() >= 2;
    return rig.Idle(ship) && rig.Idle(own) && Vec2::Distance(SeaRig::Pos(own), SeaRig::Base(ship)) < 0.05f &&
           Vec2::Distance(SeaRig::Pos(seen), SeaRig::Base(ship)) < 0.05f;
  }, 20));
  EXPECT_LT(Vec2::Distance(SeaRig::Base(ship), goal), 1.0f);
  EXPECT_TRUE(predicted) << "the owner's copy predicts the sail";

  for (engine::GameObject* g : {ship, rig.ServerShipOf(b)}) {
    EXPECT_EQ(g->GetComponent<ShipLocalPrediction>()->route.capacity(), 0u) << "a server copy predicts nothing";
    EXPECT_EQ(g->GetComponent<ShipRemoteFollower>()->trail.capacity(), 0u) << "a server copy smooths nothing";
  }
  EXPECT_GE(own->GetComponent<ShipLocalPrediction>()->route.capacity(), 2u);
  EXPECT_GE(seen->GetComponent<ShipRemoteFollower>()->trail.capacity(), 1u) << "the other's copy smoothed legs";
  EXPECT_EQ(seen->GetComponent<ShipLocalPrediction>()->route.capacity(), 0u) << "only the owner predicts";
}

TEST(ShipAtSea, PremiumTimeComesBackWithTheNextLogin) {
  SeaRig rig;
  rig.sm->offlineShipStaySeconds = 1;
  auto& a = rig.Connect("Anne", "good-9");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(a); }));
  auto* premium = rig.ServerShipOf(a)->GetComponent<PlayerPremiumOnline>();
  ASSERT_NE(premium, nullptr);
  // A new account's session restores nothing, so its premium guard runs out by its timer.
  ASSERT_TRUE(rig.StepUntil([&] { return !premium->premiumLoadGuardActive; }, 12));
  int64_t expiry = 0;
  {
    engine::World::Scope scope(*rig.server);
    premium->AddPremiumDays(3);
    expiry = premium->premiumExpireUnix.Value();
  }
  ASSERT_GT(expiry, 0);

  rig.Drop(a);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.server->FindObjectsOfType<PlayerPremiumOnline>().empty(); }, 10));
  PlayerSaveUtility::FlushAllAndWait(5000);
  auto& again = rig.Connect("Anne", "good-9");
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.AtSea(again); }));
  EXPECT_EQ(rig.ServerShipOf(again)->GetComponent<PlayerPremiumOnline>()->premiumExpireUnix.Value(), expiry);
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.Own(again)->GetComponent<PlayerPremiumOnline>()->premiumExpireUnix.Value() == expiry;
  }, 5)) << "the owner's client sees it";
}

}  // namespace
}  // namespace tdw
