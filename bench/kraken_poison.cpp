// Poison ticks on a client whose pool is warm: every frame one tick lands on one of 20 ships
// in view (its damage number is raised and its frame animation starts on a pooled renderer)
// and the client world steps, so about five animations of five frames play at 15 frames a
// second side by side. Reported: the cost per tick (the frame's step included) and the heap
// allocations per tick after the warm-up, which the shared frame period and the pooled
// renderers keep at zero.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/view/KrakenPoisonFx.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::World;

constexpr float kDt = 1.0f / 60;

struct PoisonedFleet {
  World w{{.name = "client", .noGraphics = true}};
  tdw::KrakenEventManager* manager = nullptr;
  tdw::KrakenPoisonFx* fx = nullptr;
  std::vector<tdw::engine::GameObject*> ships;
  int turn = 0;

  PoisonedFleet() {
    World::Scope s(w);
    auto* g = w.CreateObject(tdw::KrakenEventManager::kObjectName);
    g->AddComponent<tdw::net::NetworkIdentity>();
    manager = g->AddComponent<tdw::KrakenEventManager>();
    for (int i = 0; i < 5; ++i)
      manager->poisonFrames.push_back(tdw::render::PixelSprite::Draw(
          8, 8, [](int, int, int, int) { return tdw::render::Color::White(); }));
    fx = tdw::KrakenPoisonFx::AttachTo(*manager);
    for (int i = 0; i < 20; ++i) {
      auto* ship = w.CreateObject("Ship");
      ship->transform().SetPosition({static_cast<float>(i % 5) * 2.0f, static_cast<float>(i / 5) * 2.0f, 0});
      ship->AddComponent<tdw::render::SpriteRenderer>();
      ships.push_back(ship);
    }
  }
  void Tick() {
    World::Scope s(w);
    manager->ClientPoisonTick(*ships[static_cast<size_t>(turn++ % 20)], 25);
    w.Step(kDt);
  }
};

void BM_PoisonTickOnAWarmPool(benchmark::State& state) {
  PoisonedFleet fleet;
  for (int i = 0; i < 600; ++i) fleet.Tick();  // the pool and the lists reach their size
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    fleet.Tick();
    ++ticks;
  }
  state.counters["playing"] = static_cast<double>(fleet.fx->Playing());
  state.counters["pooled"] = static_cast<double>(fleet.fx->poisonFxPool.size());
  state.counters["allocs_per_tick"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(ticks, 1));
}
BENCHMARK(BM_PoisonTickOnAWarmPool)->Unit(benchmark::kMicrosecond);

}  // namespace
