// The sea camera in play: a dedicated server world with the world maps and a client world
// that logs in through the website stand-in and shows the game scene, over the in-memory
// transport.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldMapData.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/network/SessionRig.h"
#include "game/panels/LoginScene.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/shell/SeaCameraController.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "ui/Slider.h"

namespace tdw {
namespace {

using engine::Vec2;
using render::Key;

// The player object with what a ship at sea carries.
void RegisterCameraShip(engine::World& w) {
  w.RegisterPrefab("CameraShip", [](engine::World& world) {
    engine::GameObject* g = world.Instantiate("Player");
    if (!g->GetComponent<MapLocationOnline>()) g->AddComponent<MapLocationOnline>();
    if (!g->GetComponent<ShipNetworkSync>()) g->AddComponent<ShipNetworkSync>();
    if (!g->GetComponent<ShipMovement>()) g->AddComponent<ShipMovement>();
    if (!g->GetComponent<PlayerLevelOnline>()) g->AddComponent<PlayerLevelOnline>();
    if (!g->GetComponent<MapTransitionOnline>()) g->AddComponent<MapTransitionOnline>();
    return g;
  });
}

struct CameraRig {
  test::TempDir serverDir, clientDir;
  test::ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server;
  std::unique_ptr<engine::World> client;
  double dt = 1.0 / 60;

  CameraRig() {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = serverDir.path();
    so.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site.Url()});
    server = std::make_unique<engine::World>(so);
    server->EnableLogCapture(true);
    EXPECT_TRUE(EnsureWorldMaps(*server));
    RegisterCameraShip(*server);
    engine::World::Scope scope(*server);
    Manager(*server)->StartServer();
  }

  TidewatchNetworkManager* Manager(engine::World& w) {
    engine::World::Scope scope(w);
    auto* m = w.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    m->transport = transport;
    m->playerPrefab = "CameraShip";
    m->networkAddress = "server";
    return m;
  }

  // A client process: the game scene, then the connection and the login of account 7.
  void StartClient() {
    engine::WorldOptions co;
    co.name = "client";
    co.noGraphics = true;
    co.persistentDataPath = clientDir.path();
    client = std::make_unique<engine::World>(co);
    engine::World::Scope scope(*client);
    EXPECT_TRUE(client->LoadSceneImmediate(kGameSceneName));
    EXPECT_TRUE(EnsureWorldMaps(*client));
    RegisterCameraShip(*client);
    auto* data = client->CreateObject("Login")->AddComponent<ClientLoginData>();
    data->playerName = "Captain";
    data->token = "good-7";
    Manager(*client)->StartClient();
  }
  void StopClient() { client.reset(); }

  // One frame of both worlds; `check` runs after each client frame.
  std::function<void()> check;
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      server->Step(dt);
      client->Step(dt);
      if (check) check();
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  net::NetworkClient& C() { return net::NetworkClient::For(*client); }
  engine::GameObject* ClientShip() {
    auto* lp = C().localPlayer();
    return lp ? lp->Owner() : nullptr;
  }
  engine::GameObject* ServerShip() {
    auto* lp = C().localPlayer();
    auto* id = lp ? net::NetworkServer::For(*server).FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  SeaCameraController* Camera() { return SeaCameraController::Find(*client); }
  render::Camera& Cam() { return *Camera()->cam; }
  Vec2 CamPos() { return Cam().transform().position().xy(); }
  Vec2 ShipPos() { return ClientShip()->transform().position().xy(); }
  MapBox ClientMapBox() {
    engine::World::Scope scope(*client);
    auto* loc = ClientShip()->GetComponent<MapLocationOnline>();
    return MapGridLayout::Instance()->GetMapBounds(loc->mapNumber, loc->mapLayer);
  }
  std::string ClientMap() { return ClientShip()->GetComponent<MapLocationOnline>()->MapCode(); }
  Vec2 OnMap(int n, int l, Vec2 rel) {
    engine::World::Scope scope(*server);
    return MapGridLayout::Instance()->GetMapBounds(n, l).min().xy() + rel;
  }
  Vec2 HalfView() {
    const auto r = Cam().ViewRect();
    return {r.width / 2, r.height / 2};
  }
  // Where the view belongs right after a snap to the ship.
  Vec2 SnappedView() {
    const Vec2 ship = ShipPos(), half = HalfView();
    return SeaCameraController::ClampViewCenter(ship, ClientMapBox(), half.y, half.x / half.y, &ship, 0.7f);
  }
  void Key(Key k, bool down) { render::Input::Of(*client).QueueKey(k, down); }
  bool LoggedIn() {
    auto* ship = ServerShip();
    auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
    return save && save->sessionLoaded && Camera() && Camera()->localPlayer && ClientMap() == "1/1";
  }
};

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST(SeaCameraWorld, FollowsPansSnapsAndKeepsTheZoom) {
  CameraRig rig;
  rig.StartClient();
  ASSERT_TRUE(rig.StepUntil([&] { return rig.LoggedIn(); }));
  ASSERT_TRUE(rig.Camera()->zoomSlider) << "the game scene gives the camera its slider";

  // From now on the view never leaves the box of the map the ship is on.
  int checkedFrames = 0;
  rig.check = [&] {
    if (!rig.ClientShip() || !rig.Camera()) return;
    const MapBox box = rig.ClientMapBox();
    const auto view = rig.Cam().ViewRect();
    ASSERT_GE(view.x, box.min().x - 1e-3f);
    ASSERT_LE(view.x + view.width, box.max().x + 1e-3f);
    ASSERT_GE(view.y, box.min().y - 1e-3f);
    ASSERT_LE(view.y + view.height, box.max().y + 1e-3f);
    ++checkedFrames;
  };

  rig.Camera()->zoomSlider->SetValue(0.8f);
  EXPECT_NEAR(rig.Cam().orthographicSize, 25 - 0.8f * 19, 1e-4f);

  // Map change: sail over the top edge of 1/1 onto 3/1; the view snaps to the ship there.
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 edge = rig.OnMap(1, 1, {66, 131.5f});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({edge.x, edge.y, 0});
  }
  rig.Step(10);
  {
    engine::World::Scope scope(*rig.client);
    rig.ClientShip()->GetComponent<MapTransitionOnline>()->CmdChangeMap();
  }
  auto* transition = rig.ClientShip()->GetComponent<MapTransitionOnline>();
  ASSERT_TRUE(rig.StepUntil([&] { return transition->clientMapChangesFinished == 1; }, 600));
  EXPECT_EQ(rig.ClientMap(), "3/1");
  EXPECT_TRUE(rig.Camera()->followPlayer);
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the map change");
  rig.Step(100);  // past the snapping after the jump

  // Sailing on 3/1, followed slowly: the ship's lag is held under 70 % of the half view.
  rig.Camera()->followSmooth = 0.3f;
  float worstLag = 0;
  auto lagCheck = rig.check;
  rig.check = [&] {
    lagCheck();
    const Vec2 d = rig.ShipPos() - rig.CamPos(), half = rig.HalfView();
    const MapBox box = rig.ClientMapBox();
    const bool atEdgeX = std::fabs(rig.CamPos().x - (box.min().x + half.x)) < 1e-3f ||
                         std::fabs(rig.CamPos().x - (box.max().x - half.x)) < 1e-3f;
    const bool atEdgeY = std::fabs(rig.CamPos().y - (box.min().y + half.y)) < 1e-3f ||
                         std::fabs(rig.CamPos().y - (box.max().y - half.y)) < 1e-3f;
    if (!atEdgeX) {
      ASSERT_LE(std::fabs(d.x), 0.7f * half.x + 1e-3f);
    }
    if (!atEdgeY) {
      ASSERT_LE(std::fabs(d.y), 0.7f * half.y + 1e-3f);
      worstLag = std::max(worstLag, std::fabs(d.y) / half.y);
    }
  };
  const Vec2 goal = rig.OnMap(3, 1, {70, 90});
  {
    engine::World::Scope scope(*rig.client);
    auto* mover = rig.ClientShip()->GetComponent<ShipMovement>();
    mover->CmdMoveToWorld(engine::Vec3{goal.x, goal.y, 0}, mover->basePos.Value(), uint16_t{1});
  }
  rig.Step(60 * 12);
  EXPECT_GT(worstLag, 0.6f) << "the slow follow really lagged, so the limit was tested";
  EXPECT_TRUE(rig.Camera()->followPlayer);
  rig.Camera()->followSmooth = 8;
  rig.check = lagCheck;

  // Panning away ends following; the centre-ship key brings the view back at once.
  const Vec2 before = rig.CamPos();
  rig.Key(Key::D, true);
  rig.Step(30);
  rig.Key(Key::D, false);
  rig.Step();
  EXPECT_FALSE(rig.Camera()->followPlayer);
  EXPECT_GT(rig.CamPos().x, before.x + 5);
  rig.Key(Key::Space, true);
  rig.Step();
  rig.Key(Key::Space, false);
  EXPECT_TRUE(rig.Camera()->followPlayer);
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the centre-ship key");

  // Respawn: the ship reappears elsewhere and the view jumps to it.
  rig.Key(Key::A, true);
  rig.Step(20);
  rig.Key(Key::A, false);
  ASSERT_FALSE(rig.Camera()->followPlayer);
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerStatsOnline>()->ServerRespawnRandom();
  }
  ASSERT_TRUE(rig.StepUntil([&] { return rig.Camera()->followPlayer; }, 120));
  ExpectNear(rig.ShipPos(), rig.ServerShip()->transform().position().xy(), "the respawn position");
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the respawn");
  EXPECT_GT(checkedFrames, 60 * 12);

  // A restart of the client keeps the zoom.
  rig.check = nullptr;
  rig.StopClient();
  rig.StartClient();
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.ClientShip() && rig.Camera() && rig.Camera()->localPlayer && rig.ClientMap() == "3/1";
  }));
  EXPECT_NEAR(rig.Camera()->zoomSlider->value(), 0.8f, 1e-6f);
  EXPECT_NEAR(rig.Cam().orthographicSize, 25 - 0.8f * 19, 1e-4f);
}

TEST(SeaCameraWorld, ServerNeverRunsTheCamera) {
  CameraRig rig;
  engine::World& w = *rig.server;
  engine::World::Scope scope(w);
  ASSERT_TRUE(w.LoadSceneImmediate(kGameSceneName));
  auto* ctl = SeaCameraController::Find(w);
  ASSERT_TRUE(ctl);
  ctl->transform().SetPosition({5000, -5000, -10});
  const float size = ctl->cam->orthographicSize;
  render::Input::Of(w).QueueKey(Key::D, true);
  for (int i = 0; i < 10; ++i) w.Step(rig.dt);
  EXPECT_FALSE(ctl->enabled());
  EXPECT_EQ(ctl->transform().position(), engine::Vec3(5000, -5000, -10));
  EXPECT_EQ(ctl->cam->orthographicSize, size);
  EXPECT_FALSE(w.prefs().HasKey(SeaCameraController::ZoomPrefKey));
}

}  // namespace
}  // namespace tdw
