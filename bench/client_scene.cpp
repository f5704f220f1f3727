// The client's frame in the real game scene: a dedicated server world and a client world as
// the programs start them (the module lists, the client's scene builder, the HUD, the sea
// camera and the fog), the own ship logged in through the website stand-in, and 200 other
// players' ships in view, each with its nameplate and hit-point bar, sailing to and fro. The
// client draws headless at 1280 x 720. Reported per frame: the client world's step and the
// draw, apart (the server's step and the other players' links run outside the timing).
//
// TDW_CLIENT_SCENE_PNG=path saves the first measured frame as a picture to look at.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/network/ClientBoot.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/shell/SeaCameraController.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "support/GameServerStart.h"
#include "support/ScriptedWebsite.h"
#include "support/TestNetworkManager.h"

namespace {

using tdw::engine::Vec2;
using tdw::engine::Vec3;
using tdw::engine::World;
namespace net = tdw::net;

constexpr double kDt = 1.0 / 60;
constexpr int kOthers = 200;

std::filesystem::path ScratchDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return d;
}

std::vector<uint8_t> Framed(std::span<const uint8_t> message) {
  net::NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

struct Scene {
  std::filesystem::path serverDir = ScratchDir("tdw-bench-scene-server"), clientDir = ScratchDir("tdw-bench-scene-client");
  tdw::test::ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> network = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(network);
  std::unique_ptr<World> server, client;
  // The other players: a bare link each (their clients draw nothing here), logged in on
  // the server as accounts of their own.
  std::vector<std::unique_ptr<net::ClientTransport>> links;
  std::vector<tdw::ShipMovement*> sailing;
  std::vector<Vec2> homes;
  std::vector<uint8_t> outward;
  std::vector<net::TransportEvent> events;
  double t = 0;
  bool ok = false;
  std::string failed;  // the step that did not come up

  Scene() {
    tdw::engine::Log::SetMinimumLevel(tdw::engine::LogLevel::Warning);
    tdw::engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = serverDir;
    so.args = tdw::engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site.Url()});
    server = std::make_unique<World>(so);
    tdw::test::StartGameServer(*server, transport);
    tdw::test::QuietSea(*server);

    tdw::engine::WorldOptions co;
    co.name = "client";
    co.persistentDataPath = clientDir;
    client = std::make_unique<World>(co);
    {
      World::Scope scope(*client);
      failed = "graphics";
      if (!tdw::render::Graphics::Open(*client, {.width = 1280, .height = 720, .headless = true})) return;
      tdw::StartClient(*client);
      failed = "game scene";
      if (!client->LoadSceneImmediate(tdw::kGameSceneName)) return;
      auto* data = client->CreateObject("Login")->AddComponent<tdw::ClientLoginData>();
      data->playerName = "Captain";
      data->token = "good-7";
      tdw::test::AddTestNetworkManager<tdw::TidewatchNetworkManager>(*client, transport, "Player")->StartClient();
    }
    failed = "own login";
    if (!StepUntil([&] { return OwnLoggedIn(); }, 60 * 60 * 2)) return;
    failed = "other players";
    if (!AddOthers()) return;
    Step(240);  // spawns taken in, nameplates laid out, the fog and the camera settled
    ok = true;
  }

  net::NetworkClient& C() { return net::NetworkClient::For(*client); }
  tdw::engine::GameObject* OwnServerShip() {
    auto* lp = C().localPlayer();
    auto* id = lp ? net::NetworkServer::For(*server).FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  bool OwnLoggedIn() {
    auto* ship = OwnServerShip();
    auto* save = ship ? ship->GetComponent<tdw::PlayerSessionSaveOnline>() : nullptr;
    auto* login = ship ? ship->GetComponent<tdw::PlayerIdentityOnline>() : nullptr;
    auto* cam = tdw::SeaCameraController::Find(*client);
    return save && save->sessionLoaded && login && login->serverLoginLoadRoutine == 0 && cam && cam->localPlayer;
  }

  bool Fail(std::string why) {
    failed += ": " + why;
    return false;
  }
  bool AddOthers() {
    for (int i = 0; i < kOthers; ++i) {
      links.push_back(transport->CreateClient());
      if (!links.back()->Connect("server", 7777)) return Fail("a link did not connect");
    }
    Step(4);
    std::vector<uint8_t> hello = Framed(net::EncodeMessage(net::msg::Ready{}));
    std::vector<uint8_t> add = Framed(net::EncodeMessage(net::msg::AddPlayer{}));
    hello.insert(hello.end(), add.begin(), add.end());
    for (auto& l : links) l->Send(hello, net::Channel::Reliable);
    // The server adds a few players a frame.
    auto added = [&] {
      size_t n = 0;
      for (const auto& [id, conn] : net::NetworkServer::For(*server).connections()) n += conn->identity() != nullptr;
      return n;
    };
    StepUntil([&] { return added() >= links.size() + 1; }, 600);
    // Every player but the own one logs in as a demo ship of an account of its own.
    std::vector<tdw::PlayerIdentityOnline*> logins;
    {
      World::Scope scope(*server);
      auto* own = OwnServerShip();
      int account = 1000;
      for (const auto& [id, conn] : net::NetworkServer::For(*server).connections()) {
        auto* identity = conn->identity();
        if (!identity || identity->Owner() == own) continue;
        auto* login = identity->Owner()->GetComponent<tdw::PlayerIdentityOnline>();
        if (!login) continue;
        ++account;
        login->ServerLoginDemoShip("Captain " + std::to_string(account), account);
        logins.push_back(login);
      }
    }
    if (logins.size() != static_cast<size_t>(kOthers))
      return Fail("only " + std::to_string(logins.size()) + " players asked for a ship");
    if (!StepUntil([&] {
          return std::all_of(logins.begin(), logins.end(), [](auto* l) { return l->serverLoginLoadRoutine == 0; });
        }, 60 * 60))
      return Fail("the other players' logins did not finish");
    // The own ship in open sea; the others in rows about it over the camera's view, a ship's
    // length apart. Those in its circle of sight show; the fog hides the rest, as in the game.
    World::Scope scope(*server);
    auto* own = OwnServerShip();
    const Vec2 centre =
        tdw::WorldBlocker::GetNearestWater(tdw::MapGridLayout::Instance()->GetMapBounds(1, 1).min().xy() + Vec2{60, 70});
    own->GetComponent<tdw::ShipMovement>()->ServerClearTargetPosition({centre.x, centre.y, 0});
    const int columns = 20, rows = (kOthers + columns - 1) / columns;
    const float dx = 1.0f, dy = 0.8f;
    for (size_t i = 0; i < logins.size(); ++i) {
      const int c = static_cast<int>(i) % columns, r = static_cast<int>(i) / columns;
      Vec2 p = tdw::WorldBlocker::GetNearestWater(centre + Vec2{(static_cast<float>(c) - (columns - 1) / 2.0f) * dx,
                                                                (static_cast<float>(r) - (rows - 1) / 2.0f) * dy});
      auto* mover = logins[i]->GetComponent<tdw::ShipMovement>();
      mover->ServerClearTargetPosition({p.x, p.y, 0});
      sailing.push_back(mover);
      homes.push_back(p);
      outward.push_back(0);
    }
    return true;
  }

  // The server's frame, the other players' links read, and every other ship kept sailing
  // a little to and fro about its place.
  void ServerStep() {
    {
      World::Scope scope(*server);
      for (size_t i = 0; i < sailing.size(); ++i) {
        if (sailing[i]->IsMoving()) continue;
        outward[i] = !outward[i];
        const Vec2 to = outward[i] ? homes[i] + Vec2{(i % 2 == 0) ? 0.6f : -0.6f, 0.2f} : homes[i];
        sailing[i]->MoveToWorld({to.x, to.y, 0});
      }
    }
    t += kDt;
    server->Step(kDt);
    for (auto& l : links) {
      events.clear();
      l->Poll(t, events);
    }
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      ServerStep();
      client->Step(kDt);
      World::Scope scope(*client);
      tdw::render::Graphics::Of(*client)->RenderFrame();
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      ServerStep();
      client->Step(kDt);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
};

void BM_ClientGameSceneWithHudAnd200Ships(benchmark::State& state) {
  static Scene* scene = nullptr;
  if (!scene) scene = new Scene();
  if (!scene->ok) {
    state.SkipWithError(("the game scene did not come up: " + scene->failed).c_str());
    return;
  }
  auto* gfx = tdw::render::Graphics::Of(*scene->client);
  std::vector<double> steps, draws;
  bool shot = false;
  for (auto _ : state) {
    scene->ServerStep();
    const auto t0 = std::chrono::steady_clock::now();
    scene->client->Step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    {
      World::Scope scope(*scene->client);
      gfx->RenderFrame();
    }
    const auto t2 = std::chrono::steady_clock::now();
    steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    draws.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    if (!shot) {
      shot = true;
      if (const char* png = std::getenv("TDW_CLIENT_SCENE_PNG")) {
        World::Scope scope(*scene->client);
        gfx->SaveScreenshot(png);
      }
    }
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
  };
  auto p99 = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
  };
  int ships = 0;
  for (const auto& [id, identity] : scene->C().spawned())
    if (identity->Owner()->GetComponent<tdw::ShipMovement>()) ++ships;
  state.counters["ships"] = ships;
  state.counters["step_ms"] = mean(steps);
  state.counters["step_p99_ms"] = p99(steps);
  state.counters["draw_ms"] = mean(draws);
  state.counters["draw_p99_ms"] = p99(draws);
}
BENCHMARK(BM_ClientGameSceneWithHudAnd200Ships)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
