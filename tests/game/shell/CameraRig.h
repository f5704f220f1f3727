#pragma once
// A dedicated server world with the world maps and a client world that logs in through the
// website stand-in and shows the game scene, over the in-memory transport.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldMapData.h"
#include "game/network/SessionRig.h"
#include "game/panels/login/LoginScene.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/shell/SeaCameraController.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "support/StepUntil.h"
#include "support/TestNetworkManager.h"
#include "game/network/ClientBoot.h"
#include "support/GameServerStart.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw::test {

using engine::Vec2;

struct CameraRig {
  TempDir serverDir, clientDir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server;
  std::unique_ptr<engine::World> client;
  double dt = 1.0 / 60;
  // When set, the client reads its game data here first and the source tree's data after it.
  std::filesystem::path clientDataPath;

  // `krakenEvent`: the kraken event's tentacles and kraken stay on the otherwise empty sea.
  explicit CameraRig(bool krakenEvent = false) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = serverDir.path();
    so.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site.Url()});
    server = std::make_unique<engine::World>(so);
    server->EnableLogCapture(true);
    StartGameServer(*server, transport);
    // The camera follows the test's own ship on an empty sea.
    QuietSea(*server, nullptr, krakenEvent);
  }

  TidewatchNetworkManager* Manager(engine::World& w) {
    return AddTestNetworkManager<TidewatchNetworkManager>(w, transport, "Player");
  }

  // A client process: the game scene, then the connection and the login of account 7.
  // With `graphics`, frames are drawn in memory at that size.
  void StartClient(int graphicsWidth = 0, int graphicsHeight = 0) {
    engine::WorldOptions co;
    co.name = "client";
    co.noGraphics = graphicsWidth <= 0;
    co.persistentDataPath = clientDir.path();
    if (!clientDataPath.empty()) {
      co.dataPath = clientDataPath;
      co.dataFallbackPath = engine::SourceDataDir();
    }
    client = std::make_unique<engine::World>(co);
    engine::World::Scope scope(*client);
    if (graphicsWidth > 0) {
      EXPECT_TRUE(render::Graphics::Open(*client, {.width = graphicsWidth, .height = graphicsHeight, .headless = true}));
    }
    // As the client program starts, then the game scene.
    ::tdw::StartClient(*client);
    EXPECT_TRUE(client->LoadSceneImmediate(kGameSceneName));
    EXPECT_TRUE(MapGridLayout::Instance()) << "the game scene has the world's maps";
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

  // For what waits on the website's answer (another thread): a wall-clock limit.
  bool StepUntilReal(const std::function<bool()>& done) {
    return test::StepUntilReal([this] { Step(); }, done);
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
  // A second ship of the "Player" template spawned on the server at `at` of map n/l (with no
  // login behind it: the tests set what they need of it); call within the server's scope.
  engine::GameObject* SpawnOtherShip(int n, int l, Vec2 at) {
    engine::GameObject* other = server->Instantiate("Player");
    if (!other) return nullptr;
    other->GetComponent<net::NetworkIdentity>()->SetPrefabId("Player");
    auto* loc = other->GetComponent<MapLocationOnline>();
    loc->mapNumber = n;
    loc->mapLayer = l;
    other->transform().SetPosition({at.x, at.y, 0});
    net::NetworkServer::For(*server).Spawn(other);
    return other;
  }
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
  void Key(render::Key k, bool down) { render::Input::Of(*client).QueueKey(k, down); }
  // Draws the client's view of a square of the given height round centre, saves it as
  // <temp>/<folder>/<file> and hands back the pixels (none without a graphics device).
  std::shared_ptr<render::Texture> RenderView(Vec2 centre, float size, const std::string& folder,
                                              const std::string& file) {
    engine::World::Scope scope(*client);
    auto* g = render::Graphics::Of(*client);
    if (!g) return nullptr;
    Cam().orthographicSize = size;
    Cam().transform().SetPosition({centre.x, centre.y, Cam().transform().position().z});
    g->RenderFrame();
    auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    std::printf("picture: %s\n", (dir / file).string().c_str());
    EXPECT_TRUE(g->SaveScreenshot(dir / file));
    return g->renderer().Capture();
  }
  bool LoggedIn() {
    auto* ship = ServerShip();
    auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
    auto* login = ship ? ship->GetComponent<PlayerIdentityOnline>() : nullptr;
    // The session and every staggered load of the login: the restored hit points stand.
    return save && save->sessionLoaded && login && login->serverLoginLoadRoutine == 0 && Camera() &&
           Camera()->localPlayer && ClientMap() == "1/1";
  }
};

}  // namespace tdw::test
