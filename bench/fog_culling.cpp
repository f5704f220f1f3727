// Client-side vision: one frame of the culler manager and the cullers with 2000 spawned
// networked objects, and the fog's own work per frame (parameters and mask) at 1920x1080.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/World.h"
#include "game/maps/ShipMovement.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/FogOfWarEffect.h"
#include "game/shell/ShipDistanceFade.h"
#include "game/shell/VisionRangeCuller.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/QuadRenderer.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"

#include "support/CountingAllocator.h"
#include "support/ServerClientPair.h"

namespace {

using tdw::engine::Vec2;
using tdw::engine::World;

// A server and a client over the in-memory transport; the client's own ship at the origin
// and `others` ships spread over a 120 x 120 box around it (a few in sight, most not).
struct Sea : tdw::bench::ServerClientPair {
  tdw::engine::GameObject* ownShip = nullptr;

  static void RegisterShip(World& w) {
    w.RegisterPrefab("Ship", [](World& world) {
      auto* g = world.CreateObject("Ship");
      g->AddComponent<tdw::net::NetworkIdentity>();
      g->AddComponent<tdw::ShipMovement>();
      g->AddComponent<tdw::ShipDistanceFade>();
      world.CreateObject("Hull", g)->AddComponent<tdw::render::SpriteRenderer>();
      world.CreateObject("Wake", g)->AddComponent<tdw::render::SpriteRenderer>();
      return g;
    });
  }
  explicit Sea(int others) {
    Start(RegisterShip, "Ship");
    Step(10);
    {
      World::Scope s(server);
      auto& srv = tdw::net::NetworkServer::For(server);
      for (int i = 0; i < others; ++i) {
        const float x = static_cast<float>((i * 37) % 120) - 60.0f, y = static_cast<float>((i * 53) % 117) - 58.0f;
        auto* g = srv.SpawnPrefab("Ship", nullptr, tdw::engine::Vec3{x, y, 0});
        g->GetComponent<tdw::ShipMovement>()->basePos = Vec2{x, y};
      }
    }
    Step(10);
    auto* lp = tdw::net::NetworkClient::For(client).localPlayer();
    ownShip = lp ? lp->Owner() : nullptr;
  }
};

void BM_CullingFrame2000(benchmark::State& state) {
  static Sea* sea = nullptr;
  if (!sea) sea = new Sea(2000);
  World& w = sea->client;
  World::Scope scope(w);
  tdw::VisionRangeCuller::Manager::Bootstrap(w);
  auto* manager = tdw::VisionRangeCuller::Manager::Instance();
  manager->Frame();  // every object gets its culler
  std::vector<tdw::VisionRangeCuller*> cullers;
  for (const auto& [id, identity] : tdw::net::NetworkClient::For(w).spawned())
    if (auto* c = identity->Owner()->GetComponent<tdw::VisionRangeCuller>()) cullers.push_back(c);
  // Warm up past the renderer lists' first refresh.
  for (int i = 0; i < 200; ++i) {
    sea->Tick();
    manager->Frame();
    for (auto* c : cullers) c->Frame();
  }
  int64_t allocs = 0, frames = 0, hidden = 0;
  float phase = 0;
  for (auto _ : state) {
    sea->Tick();
    // The own ship drifts, so objects cross the edge now and then.
    phase += 0.01f;
    sea->ownShip->transform().SetPosition({3 * std::sin(phase), 3 * std::cos(phase), 0});
    const int64_t before = tdw::bench::AllocationCount();
    manager->Frame();
    for (auto* c : cullers) c->Frame();
    allocs += tdw::bench::AllocationCount() - before;
    ++frames;
  }
  for (auto* c : cullers) hidden += c->hidden() ? 1 : 0;
  state.counters["objects"] = static_cast<double>(cullers.size());
  state.counters["hidden"] = static_cast<double>(hidden);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_CullingFrame2000)->Unit(benchmark::kMicrosecond);

// The fog's work in one frame: its parameters, then the mask (recomputed when the ship
// moves, kept when it stands still). The blit of the mask is the renderer's.
void FogFrame(benchmark::State& state, bool moving) {
  static Sea* sea = nullptr;
  if (!sea) sea = new Sea(0);
  World& w = sea->client;
  World::Scope scope(w);
  tdw::render::Screen::Of(w).width = 1920;
  tdw::render::Screen::Of(w).height = 1080;
  static tdw::render::Camera* cam = nullptr;
  if (!cam) {
    cam = w.CreateObject("Main Camera")->AddComponent<tdw::render::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    cam->orthographicSize = 15;
    tdw::FogOfWar::Bootstrap(w);
  }
  tdw::FogOfWar* fog = tdw::FogOfWar::Instance();
  auto* effect = dynamic_cast<tdw::FogOfWarEffect*>(tdw::render::Effects::Of(w).Find(tdw::FogOfWar::kEffectName));
  if (!fog || !fog->material() || !effect) {
    state.SkipWithError("no fog");
    return;
  }
  const uint64_t rebuildsBefore = effect->mask().rebuilds();
  int64_t allocs = 0, frames = 0;
  float x = 0;
  for (auto _ : state) {
    if (moving) {
      x += 0.05f;
      if (x > 5) x = -5;
      sea->ownShip->transform().SetPosition({x, 0, 0});
      cam->transform().SetPosition({x, 0, -10});
    }
    const int64_t before = tdw::bench::AllocationCount();
    fog->Frame();
    tdw::engine::Vec3 corners[4];
    fog->meshRenderer()->WorldCorners(corners);
    Vec2 a = cam->WorldToScreenPoint(corners[0]), b = cam->WorldToScreenPoint(corners[2]);
    tdw::render::Rect drawn;
    benchmark::DoNotOptimize(effect->Prepare(*fog->material(), *cam, tdw::render::Rect::MinMax(a.x, a.y, b.x, b.y), drawn));
    allocs += tdw::bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["mask_rebuilds_per_frame"] =
      frames ? static_cast<double>(effect->mask().rebuilds() - rebuildsBefore) / static_cast<double>(frames) : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["mask_w"] = effect->mask().texture() ? effect->mask().texture()->width() : 0;
  state.counters["mask_h"] = effect->mask().texture() ? effect->mask().texture()->height() : 0;
}
void BM_FogFrame1080pMoving(benchmark::State& state) { FogFrame(state, true); }
void BM_FogFrame1080pStill(benchmark::State& state) { FogFrame(state, false); }
BENCHMARK(BM_FogFrame1080pMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FogFrame1080pStill)->Unit(benchmark::kMicrosecond);

}  // namespace
