// The client's frame in the real game scene: a dedicated server world and a client world as
// the programs start them (the module lists, the client's scene builder, the HUD, the sea
// camera and the fog), the own ship logged in through the website stand-in, and 200 other
// players' ships in view, each with its nameplate and hit-point bar, sailing to and fro. The
// client draws headless at 1280 x 720. Reported per frame: the client world's step and the
// draw, apart (the server's step and the other players' links run outside the timing).
//
// Each frame's draws are counted by the renderer (layers, sprites, texts and their glyphs,
// fills, and what SDL was handed). The floor benchmark draws, frame by frame beside the
// game's own draw, the least that frame's picture needs with bare SDL in its own software
// renderer (the same numbers of full-screen layers, sprites, text images and fills of the
// same areas, each in its cheapest form, no game code at all): a lower bound of drawing that
// much on this machine, against which the game's frame reads as a ratio.
//
// TDW_CLIENT_SCENE_PNG=path saves the first measured frame as a picture to look at.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// A texture of w x h in the game's own pixel format: opaque, or (`disc`) a disc of opaque
// texels on transparent ones, as a ship's or a glyph's picture is; SDL's blitter takes its
// shortest path for both kinds of texel.
SDL_Texture* FloorTexture(SDL_Renderer* r, int w, int h, bool disc) {
  w = std::max(1, w), h = std::max(1, h);
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const bool inside = !disc || dx * dx + dy * dy <= 0.25f;
      const tdw::render::Color32 c{static_cast<uint8_t>(40 + x % 200), static_cast<uint8_t>(90 + y % 150), 0xA0,
                                   static_cast<uint8_t>(inside ? 255 : 0)};
      std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], &c, 4);
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, disc ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return t;
}

// The least a frame of given draw counts needs with bare SDL's software renderer, drawing
// into a 1280 x 720 surface of the game's pixel format: the first full-screen layer as a
// clear and each other one as a straight copy of an opaque picture; each sprite as one
// blended copy at its drawn size (the mean sprite's area, no scaling); each text as one
// blended copy of an image of its mean area (the game composites a text's glyphs into one
// image, so a glyph costs no draw of its own); each fill opaque, each line opaque. No game
// code, no texture uploads, no colour or alpha modulation, no clipping: every draw is the
// cheapest form of what the game's frame puts on the screen.
class FrameFloor {
 public:
  static constexpr int W = 1280, H = 720;
  FrameFloor() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    r_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (r_) layer_ = FloorTexture(r_, W, H, false);
  }
  ~FrameFloor() {
    for (auto& [side, t] : boxes_) SDL_DestroyTexture(t);
    if (layer_) SDL_DestroyTexture(layer_);
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  FrameFloor(const FrameFloor&) = delete;
  FrameFloor& operator=(const FrameFloor&) = delete;
  bool ok() const { return r_ && layer_; }

  // Draws one frame of these counts; returns the milliseconds it took.
  double Draw(const tdw::render::DrawCounts& c) {
    const int sprite = c.sprites ? Side(c.spritePixels / c.sprites) : 0;
    // A text image about four times as wide as it is high, of the mean text's area.
    const double textArea = c.texts ? c.textPixels / c.texts : 0;
    const int textH = std::max(1, static_cast<int>(std::lround(std::sqrt(textArea / 4)))), textW = std::max(1, static_cast<int>(std::lround(textArea / textH)));
    const int fill = c.fills ? Side(c.fillPixels / c.fills) : 0;
    SDL_Texture* spriteTex = sprite ? Box(sprite, sprite) : nullptr;
    SDL_Texture* textTex = c.texts && textArea >= 1 ? Box(textW, textH) : nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 10, 30, 60, 255);
    SDL_RenderClear(r_);
    for (int i = 1; i < c.layers; ++i) SDL_RenderCopy(r_, layer_, nullptr, nullptr);
    if (spriteTex)
      for (int i = 0; i < c.sprites; ++i) {
        const SDL_Rect d = At(i, c.sprites, sprite, sprite);
        SDL_RenderCopy(r_, spriteTex, nullptr, &d);
      }
    if (textTex)
      for (int i = 0; i < c.texts; ++i) {
        const SDL_Rect d = At(i, c.texts, textW, textH);
        SDL_RenderCopy(r_, textTex, nullptr, &d);
      }
    SDL_SetRenderDrawColor(r_, 200, 40, 40, 255);
    if (fill)
      for (int i = 0; i < c.fills; ++i) {
        const SDL_Rect d = At(i, c.fills, fill, fill);
        SDL_RenderFillRect(r_, &d);
      }
    for (int i = 0; i < c.lines; ++i) SDL_RenderDrawLine(r_, 0, i % H, W / 2, (i * 7) % H);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
  }

 private:
  static int Side(double area) { return std::max(1, static_cast<int>(std::lround(std::sqrt(area)))); }
  // The k-th of n boxes of w x h over the frame, evenly and inside it.
  static SDL_Rect At(int k, int n, int w, int h) {
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n) * W / H)));
    const int rows = std::max(1, (n + columns - 1) / columns);
    w = std::min(w, W), h = std::min(h, H);
    const int x = std::clamp((2 * (k % columns) + 1) * W / (2 * columns) - w / 2, 0, W - w);
    const int y = std::clamp((2 * (k / columns % rows) + 1) * H / (2 * rows) - h / 2, 0, H - h);
    return SDL_Rect{x, y, w, h};
  }
  // A disc picture of w x h, made once for each size.
  SDL_Texture* Box(int w, int h) {
    w = std::min(w, W), h = std::min(h, H);
    const int64_t key = static_cast<int64_t>(w) << 32 | static_cast<uint32_t>(h);
    for (auto& [k, t] : boxes_)
      if (k == key) return t;
    SDL_Texture* t = FloorTexture(r_, w, h, true);
    if (t) boxes_.emplace_back(key, t);
    return t;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  SDL_Texture* layer_ = nullptr;
  std::vector<std::pair<int64_t, SDL_Texture*>> boxes_;
};

// The floor beside the game's own draw, frame by frame in the same run: each iteration
// steps the scene and draws it as the game does, then draws the floor of that very frame's
// counts. Timed (the iteration time) is the floor; the game's draw of the same frames is
// reported beside it, with how many frames the floor took longer than the game's draw (a
// floor that is a lower bound takes none).
void BM_ClientFrameFloor(benchmark::State& state) {
  Scene* scene = SharedScene();
  if (!scene->ok) {
    state.SkipWithError(("the game scene did not come up: " + scene->failed).c_str());
    return;
  }
  FrameFloor floor;
  if (!floor.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  auto* gfx = tdw::render::Graphics::Of(*scene->client);
  std::vector<double> floors, draws;
  tdw::render::DrawCounts sum;
  int above = 0;
  for (auto _ : state) {
    scene->ServerStep();
    scene->client->Step(kDt);
    const auto t0 = std::chrono::steady_clock::now();
    {
      World::Scope scope(*scene->client);
      gfx->RenderFrame();
    }
    const double drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const tdw::render::DrawCounts counts = gfx->renderer().lastFrameCounts();
    const double floorMs = floor.Draw(counts);
    AddCounts(sum, counts);
    floors.push_back(floorMs);
    draws.push_back(drawMs);
    above += floorMs > drawMs;
    state.SetIterationTime(floorMs / 1000);
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
  };
  const double floorMs = mean(floors), drawMs = mean(draws);
  ReportCounts(state, MeanCounts(sum, static_cast<int>(floors.size())));
  state.counters["floor_ms"] = floorMs;
  state.counters["draw_ms"] = drawMs;
  state.counters["frames_floor_above_draw"] = above;
  if (floorMs > 0) state.counters["draw_over_floor"] = drawMs / floorMs;
  if (g_scene.measured && floorMs > 0) state.counters["scene_frame_over_floor"] = g_scene.frameMs / floorMs;
}
BENCHMARK(BM_ClientFrameFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
