// The client's frame in the real game scene: a dedicated server world and a client world as
// the programs start them (the module lists, the client's scene builder, the HUD, the sea
// camera and the fog), the own ship logged in through the website stand-in, and 200 other
// players' ships in view, each with its nameplate and hit-point bar, sailing to and fro. The
// client draws headless at 1280 x 720. Reported per frame: the client world's step and the
// draw, apart (the server's step and the other players' links run outside the timing).
//
// Each frame's draws are counted by the renderer (layers, sprites, texts and their glyphs,
// fills, and what SDL was handed). The floor benchmark then draws the same numbers of
// full-screen layers, sprites of the same mean size, glyphs covering the same area and fills
// with bare SDL into its own software renderer, no game code at all: what drawing that much
// costs this machine, against which the game's frame reads as a ratio.
//
// TDW_CLIENT_SCENE_PNG=path saves the first measured frame as a picture to look at.
#include <SDL.h>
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
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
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
#include "render/Renderer.h"
#include "ui/Button.h"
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
    // The day's first login opens the calendar over the sea, and a new account's invite
    // window follows it: the player closes them, as a player sailing among others has.
    ClosePopups();
    Step(60);
    ClosePopups();
    // The server shows a map's players a few a second: every ship is in before measuring.
    failed = "the other ships' spawns";
    if (!StepUntil([&] { return ClientShips() >= kOthers + 1; }, 60 * 60)) return;
    Step(30);
    ok = true;
  }

  void ClosePopups() {
    World::Scope scope(*client);
    if (tdw::LoginBonusPanelUI::ShownIn(*client))
      if (auto* close = tdw::LoginBonusPanelUI::Instance()->root->FindInChildren("CloseButton"))
        if (auto* button = close->GetComponent<tdw::ui::Button>()) button->Press();
    if (auto* invite = client->FindObjectOfType<tdw::InvitePanelUI>(true); invite && invite->IsOpen()) invite->Close();
  }
  net::NetworkClient& C() { return net::NetworkClient::For(*client); }
  int ClientShips() {
    int n = 0;
    for (const auto& [id, identity] : C().spawned())
      if (identity->Owner()->GetComponent<tdw::ShipMovement>()) ++n;
    return n;
  }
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

// Per-frame draw counts summed over frames, and their mean.
void AddCounts(tdw::render::DrawCounts& sum, const tdw::render::DrawCounts& c) {
  sum.layers += c.layers, sum.sprites += c.sprites, sum.texts += c.texts, sum.glyphs += c.glyphs;
  sum.fills += c.fills, sum.lines += c.lines, sum.sdlCalls += c.sdlCalls, sum.uploads += c.uploads;
  sum.spritePixels += c.spritePixels, sum.textPixels += c.textPixels, sum.fillPixels += c.fillPixels;
  sum.uploadedTexels += c.uploadedTexels, sum.clipChanges += c.clipChanges;
}
tdw::render::DrawCounts MeanCounts(const tdw::render::DrawCounts& sum, int frames) {
  if (frames <= 0) return {};
  auto per = [&](auto v) { return static_cast<int>(std::lround(static_cast<double>(v) / frames)); };
  tdw::render::DrawCounts m;
  m.layers = per(sum.layers), m.sprites = per(sum.sprites), m.texts = per(sum.texts), m.glyphs = per(sum.glyphs);
  m.fills = per(sum.fills), m.lines = per(sum.lines), m.sdlCalls = per(sum.sdlCalls), m.uploads = per(sum.uploads);
  m.spritePixels = sum.spritePixels / frames, m.textPixels = sum.textPixels / frames, m.fillPixels = sum.fillPixels / frames;
  m.uploadedTexels = sum.uploadedTexels / frames, m.clipChanges = per(sum.clipChanges);
  return m;
}
void ReportCounts(benchmark::State& state, const tdw::render::DrawCounts& c) {
  state.counters["layers"] = c.layers;
  state.counters["sprites"] = c.sprites;
  state.counters["sprite_px"] = c.sprites ? c.spritePixels / c.sprites : 0;
  state.counters["texts"] = c.texts;
  state.counters["glyphs"] = c.glyphs;
  state.counters["text_kpx"] = c.textPixels / 1000;
  state.counters["fills"] = c.fills;
  state.counters["fill_kpx"] = c.fillPixels / 1000;
  state.counters["lines"] = c.lines;
  state.counters["sdl_calls"] = c.sdlCalls;
  state.counters["uploads"] = c.uploads;
  state.counters["uploaded_kpx"] = static_cast<double>(c.uploadedTexels) / 1000;
  state.counters["clips"] = c.clipChanges;
}

// What the game scene drew a frame and how long it took, for the floor that follows it.
struct SceneFigures {
  tdw::render::DrawCounts counts;
  double drawMs = 0, frameMs = 0;
  bool measured = false;
};
SceneFigures g_scene;

Scene* SharedScene() {
  static Scene* scene = nullptr;
  if (!scene) scene = new Scene();
  return scene;
}

void BM_ClientGameSceneWithHudAnd200Ships(benchmark::State& state) {
  Scene* scene = SharedScene();
  if (!scene->ok) {
    state.SkipWithError(("the game scene did not come up: " + scene->failed).c_str());
    return;
  }
  auto* gfx = tdw::render::Graphics::Of(*scene->client);
  std::vector<double> steps, draws;
  tdw::render::DrawCounts sum;
  int frames = 0;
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
    AddCounts(sum, gfx->renderer().lastFrameCounts());
    ++frames;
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
  state.counters["ships"] = scene->ClientShips();
  state.counters["step_ms"] = mean(steps);
  state.counters["step_p99_ms"] = p99(steps);
  state.counters["draw_ms"] = mean(draws);
  state.counters["draw_p99_ms"] = p99(draws);
  g_scene.counts = MeanCounts(sum, frames);
  g_scene.drawMs = mean(draws);
  g_scene.frameMs = mean(steps) + mean(draws);
  g_scene.measured = frames > 0;
  ReportCounts(state, g_scene.counts);
}
BENCHMARK(BM_ClientGameSceneWithHudAnd200Ships)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

// A texture of w x h whose alpha falls off from its middle, so blending does real work.
SDL_Texture* SoftTexture(SDL_Renderer* r, int w, int h, uint8_t alpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const float a = std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * alpha;
      const uint32_t c = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(40 + x % 200) << 16 |
                         static_cast<uint32_t>(90 + y % 150) << 8 | 0xA0u;
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// The floor: with bare SDL's software renderer at 1280 x 720, the game scene's numbers of
// full-screen layers (the first a clear), sprites of its mean sprite size, glyphs cut from an
// atlas covering its texts' area, fills of its fills' area and lines. No game code runs;
// when the scene's benchmark did not run first, the scene is built and a few frames counted.
void BM_ClientFrameFloor(benchmark::State& state) {
  if (!g_scene.measured) {
    Scene* scene = SharedScene();
    if (!scene->ok) {
      state.SkipWithError(("the game scene did not come up: " + scene->failed).c_str());
      return;
    }
    tdw::render::DrawCounts sum;
    auto* gfx = tdw::render::Graphics::Of(*scene->client);
    for (int i = 0; i < 30; ++i) {
      scene->Step(1);
      AddCounts(sum, gfx->renderer().lastFrameCounts());
    }
    g_scene.counts = MeanCounts(sum, 30);
  }
  const tdw::render::DrawCounts& c = g_scene.counts;
  constexpr int W = 1280, H = 720;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    state.SkipWithError("no software renderer");
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_Texture* layer = SoftTexture(r, W, H, 200);
  SDL_Texture* sprite = SoftTexture(r, 64, 64, 255);
  SDL_Texture* atlas = SoftTexture(r, 256, 256, 255);
  const float spriteSide = c.sprites ? static_cast<float>(std::sqrt(c.spritePixels / c.sprites)) : 0;
  const float glyphSide = c.glyphs ? static_cast<float>(std::sqrt(c.textPixels / c.glyphs)) : 0;
  const float fillSide = c.fills ? static_cast<float>(std::sqrt(c.fillPixels / c.fills)) : 0;
  // Places the k-th of n boxes of a side over the frame, evenly.
  auto at = [&](int k, int n, float side) {
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n) * W / H)));
    const int rows = std::max(1, (n + columns - 1) / columns);
    const float x = (static_cast<float>(k % columns) + 0.5f) * W / columns - side / 2;
    const float y = (static_cast<float>(k / columns) + 0.5f) * H / rows - side / 2;
    return SDL_FRect{x, y, side, side};
  };
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(r, 10, 30, 60, 255);
    SDL_RenderClear(r);
    for (int i = 1; i < c.layers; ++i) SDL_RenderCopyF(r, layer, nullptr, nullptr);
    for (int i = 0; i < c.sprites; ++i) {
      const SDL_FRect d = at(i, c.sprites, spriteSide);
      SDL_RenderCopyF(r, sprite, nullptr, &d);
    }
    for (int i = 0; i < c.glyphs; ++i) {
      const SDL_Rect src{(i % 16) * 16, (i / 16 % 16) * 16, 16, 16};
      const SDL_FRect d = at(i, c.glyphs, glyphSide);
      SDL_RenderCopyF(r, atlas, &src, &d);
    }
    SDL_SetRenderDrawColor(r, 200, 40, 40, 180);
    for (int i = 0; i < c.fills; ++i) {
      const SDL_FRect d = at(i, c.fills, fillSide);
      SDL_RenderFillRectF(r, &d);
    }
    for (int i = 0; i < c.lines; ++i) SDL_RenderDrawLineF(r, 0, static_cast<float>(i % H), W / 2.0f, static_cast<float>((i * 7) % H));
    const auto t1 = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(t1 - t0).count();
    ms.push_back(took * 1000);
    state.SetIterationTime(took);
  }
  SDL_DestroyTexture(layer);
  SDL_DestroyTexture(sprite);
  SDL_DestroyTexture(atlas);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  double floorMs = 0;
  for (double x : ms) floorMs += x;
  floorMs = ms.empty() ? 0 : floorMs / static_cast<double>(ms.size());
  ReportCounts(state, c);
  state.counters["floor_ms"] = floorMs;
  if (g_scene.measured && floorMs > 0) {
    state.counters["scene_draw_over_floor"] = g_scene.drawMs / floorMs;
    state.counters["scene_frame_over_floor"] = g_scene.frameMs / floorMs;
  }
}
BENCHMARK(BM_ClientFrameFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
