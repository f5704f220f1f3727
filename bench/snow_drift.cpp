// One particle update of a full winter snow: 1500 flakes falling on the snow's noise field,
// as the client's frame runs it. Allocations per update are reported; none are expected, the
// particles living in storage taken once.
#include <benchmark/benchmark.h>

#include "engine/World.h"
#include "render/ParticleSystem.h"

#include "support/CountingAllocator.h"

namespace {

constexpr float kDt = 1.0f / 60;

void BM_SnowUpdateWithNoiseField(benchmark::State& state) {
  tdw::engine::World w{{.name = "client", .noGraphics = true}};
  tdw::engine::World::Scope scope(w);
  auto* ps = w.CreateObject("[WinterSnow]")->AddComponent<tdw::render::ParticleSystem>();
  ps->emissionEnabled = false;
  ps->simulateInWorldSpace = false;
  ps->maxParticles = 1500;
  ps->noise = {.enabled = true, .strength = 0.25f, .frequency = 0.35f, .scrollSpeed = 0.2f};
  ps->Play();
  // Lives far longer than the run, so the count stays at the cap.
  for (int i = 0; i < 1500; ++i) {
    const float x = static_cast<float>(i % 50) * 0.46f - 11.5f, y = static_cast<float>(i / 50) * 0.3f - 4.5f;
    ps->Emit(tdw::render::EmitParams{.position = {x, y}, .velocity = {-0.05f, -1.2f}, .size = 0.08f, .lifetime = 1e6f});
  }
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t updates = 0;
  for (auto _ : state) {
    ps->Simulate(kDt);
    ++updates;
  }
  state.counters["flakes"] = ps->particleCount();
  state.counters["allocs_per_update"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(updates, 1));
}
BENCHMARK(BM_SnowUpdateWithNoiseField)->Unit(benchmark::kMicrosecond);

}  // namespace

