// The world's Update and LateUpdate passes over a server-sized scene: 2 000 objects of ten
// components each, six of them with an Update and two with a LateUpdate, made among other
// allocations so that they lie spread over the heap as a long-running server's do. A frame
// here is the passes' own cost: each call does almost nothing, so what is measured is the
// walk and the reading of each component's and object's flags. In the cold runs the rest of a
// server's frame (messages, physics, interest) is stood in for by a walk over 64 MB between
// frames, untimed, so that the passes find little of the scene in the caches, as they do there.
// With inactive parts, each object also has an inactive child of six components in the passes,
// as a server's ships carry their drawing and effects switched off.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

using tdw::engine::Component;

struct Ticker : Component {
  void Update() override { ++ticks; }
  uint64_t ticks = 0;
  char state[96] = {};  // a game component's fields beside the flags
};
struct LateTicker : Component {
  void LateUpdate() override { ++ticks; }
  uint64_t ticks = 0;
  char state[64] = {};
};
struct Idle : Component {
  char state[48] = {};
};

void BM_WorldPasses(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const bool cold = state.range(1) != 0;
  const bool inactiveParts = state.range(2) != 0;
  tdw::engine::World world;
  // Other allocations made between the components and then freed, as a server's heap holds
  // messages, strings and buffers among its objects.
  std::mt19937 random(7);
  std::vector<std::unique_ptr<char[]>> between;
  for (int i = 0; i < objects; ++i) {
    auto* object = world.CreateObject("ship");
    for (int k = 0; k < 10; ++k) {
      if (k < 6) object->AddComponent<Ticker>();
      else if (k < 8) object->AddComponent<LateTicker>();
      else object->AddComponent<Idle>();
      between.emplace_back(new char[64 + random() % 512]);
    }
    if (inactiveParts) {
      // The parts a server never runs (a ship's drawing, its effects): an inactive child
      // with components of its own in both passes.
      auto* part = world.CreateObject("look", object);
      for (int k = 0; k < 6; ++k) {
        if (k < 4) part->AddComponent<Ticker>();
        else part->AddComponent<LateTicker>();
        between.emplace_back(new char[64 + random() % 512]);
      }
      part->SetActive(false);
    }
  }
  std::shuffle(between.begin(), between.end(), random);
  between.resize(between.size() / 2);
  world.Step(1.0 / 60);  // starts
  std::vector<uint64_t> rest(cold ? (64u << 20) / sizeof(uint64_t) : 0);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (uint64_t& v : rest) v += 1;
      benchmark::DoNotOptimize(rest.data());
      state.ResumeTiming();
    }
    world.Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * objects * 8);
}
BENCHMARK(BM_WorldPasses)
    ->ArgNames({"objects", "cold", "inactive"})
    ->Args({200, 0, 0})
    ->Args({2000, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 0, 1})
    ->Args({2000, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
