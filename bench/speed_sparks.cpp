// The speed stone's spark trail on a client: a frame with 50 ships sailing with speed sparks
// (pools of 140 each), half of them with the strong stone: emission, drift, twinkle and fade
// of every live spark. The counters report the ships, the live sparks and the allocations
// per frame after warm-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/view/SpeedBoostFx.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::GameObject;
using tdw::engine::World;

void BM_SpeedSparksFrame(benchmark::State& state) {
  tdw::engine::WorldOptions o;
  o.name = "client";
  o.noGraphics = true;
  World world(o);
  World::Scope s(world);
  std::vector<GameObject*> ships;
  auto hull = tdw::render::PixelSprite::Draw(80, 40, [](int, int, int, int) { return tdw::render::Color::White(); });
  for (int i = 0; i < 50; ++i) {
    GameObject* ship = world.CreateObject("Ship");
    ship->transform().localPosition = {static_cast<float>(i % 10) * 4.0f, static_cast<float>(i / 10) * 4.0f, 0};
    world.CreateObject("Hull", ship)->AddComponent<tdw::render::SpriteRenderer>()->sprite = hull;
    tdw::SpeedBoostFx::For(*ship)->Play(i % 2 == 0, 0);
    ships.push_back(ship);
  }
  const double dt = 1.0 / 60;
  auto sail = [&] {
    for (GameObject* ship : ships) ship->transform().localPosition.x += 0.05f;
  };
  // Four seconds: every pool full and turning over.
  for (int i = 0; i < 240; ++i) {
    sail();
    world.Step(dt);
  }
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    sail();
    const int64_t before = tdw::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    world.Step(dt);
    const auto t1 = std::chrono::steady_clock::now();
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  int alive = 0;
  for (GameObject* ship : ships) alive += ship->GetComponent<tdw::SpeedBoostFx>()->AliveCount();
  const double f = frames ? static_cast<double>(frames) : 1.0;
  state.counters["ships"] = static_cast<double>(ships.size());
  state.counters["live_sparks"] = static_cast<double>(alive);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
}
BENCHMARK(BM_SpeedSparksFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
