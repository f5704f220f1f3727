// The loot of the sea on a busy server: 1000 ships of the real "Player" template spread over
// the 30 grid maps and layers, the shipped spawners with their default roster (3 chests and
// 15 glitter per map, 540 records), every record live near players. One measured frame does
// what a 60 Hz server frame does for the loot: the proximity checks of the chests and glitter
// whose 0.1 s turn has come (each at its own phase), the sweep of each spawner when its 0.75 s
// have passed, and one step of each pump. Reported: the mean and the 99th percentile of the
// frame cost, and the heap allocations of the checks and sweeps (none once warmed up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/data/ItemDatabase.h"
#include "game/items/ChestOnline.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldMapData.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using namespace tdw;

struct LootWorld {
  bench::ServerBenchWorld w{"loot"};
  std::vector<ChestSpawnerOnline*> chestSpawners;
  std::vector<GlitterSpawnerOnline*> glitterSpawners;
  std::vector<ChestOnline*> chests;
  std::vector<GlitterPickupOnline*> glitter;

  LootWorld() {
    engine::World& world = *w.world;
    EnsureItemTable(world);
    EnsureWorldMaps(world);
    EnsureLootTables(world);
    w.StartServer();
    ChestSpawnerOnline::BuildFromTables(world, *LootTables::Instance());
    GlitterSpawnerOnline::BuildFromTables(world, *LootTables::Instance());
    // The standing spawners only; the event ones stay off.
    for (auto* s : world.FindObjectsOfType<ChestSpawnerOnline>())
      if (s->eventKey.empty()) chestSpawners.push_back(s);
    for (auto* s : world.FindObjectsOfType<GlitterSpawnerOnline>())
      if (s->eventKey.empty()) glitterSpawners.push_back(s);
    // The ships look but never collect: the rule refuses them (it is asked before the distance).
    GlitterPickupOnline::SetServerCanCollect(world, [](GlitterPickupOnline&, net::NetworkIdentity&) { return false; });
    std::vector<engine::GameObject*> ships;
    for (int i = 0; i < 1000; ++i) ships.push_back(w.SpawnPlayer(false));
    // The first frame runs the ships' own session start, which puts each at its start point:
    // spread them over their maps after it, through the mover that owns their position.
    world.Step(1.0 / 60);
    const int perMap = 1000 / 30 + 1, columns = 6;
    size_t made = 0;
    for (int n = 1; n <= 15; ++n)
      for (int l = 1; l <= 2; ++l)
        for (int i = 0; i < perMap && made < ships.size(); ++i, ++made) {
          engine::GameObject* g = ships[made];
          g->GetComponent<MapLocationOnline>()->ServerSetMap(n, l);
          const auto box = MapGridLayout::Instance()->GetMapBounds(n, l);
          const float fx = (static_cast<float>(i % columns) + 0.5f) / columns;
          const float fy = (static_cast<float>(i / columns) + 0.5f) / columns;
          g->GetComponent<ShipMovement>()->ForceSetPosition(
              {box.center.x + box.extents.x * (2 * fx - 1), box.center.y + box.extents.y * (2 * fy - 1), 0});
        }
    // Materialise the whole roster quickly, then measure with the shipped caps.
    for (auto* s : chestSpawners) s->maxSpawnsPerSweep = 1000;
    for (auto* s : glitterSpawners) s->maxSpawnsPerSweep = 1000;
    for (int f = 0; f < 700; ++f) world.Step(1.0 / 60);
    for (auto* s : chestSpawners) s->maxSpawnsPerSweep = 4;
    for (auto* s : glitterSpawners) s->maxSpawnsPerSweep = 8;
    chests = world.FindObjectsOfType<ChestOnline>();
    glitter = world.FindObjectsOfType<GlitterPickupOnline>();
  }
};

void BM_LootFrame(benchmark::State& state) {
  static LootWorld* lw = new LootWorld();  // built once: 1000 template ships take a while
  std::vector<double> frames;
  frames.reserve(1 << 16);
  int64_t frame = 0, allocs = 0, measured = 0;
  for (auto _ : state) {
    const int64_t a0 = bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    const int phase = static_cast<int>(frame % 6);  // 10 Hz at 60 frames a second
    for (size_t i = static_cast<size_t>(phase); i < lw->chests.size(); i += 6) lw->chests[i]->CheckNearbyPlayers();
    for (size_t i = static_cast<size_t>(phase); i < lw->glitter.size(); i += 6) lw->glitter[i]->CheckPickupServer();
    if (frame % 45 == 0) {  // 0.75 s
      for (auto* s : lw->chestSpawners) s->Sweep();
      for (auto* s : lw->glitterSpawners) s->Sweep();
    }
    for (auto* s : lw->chestSpawners) s->PumpOnce();
    for (auto* s : lw->glitterSpawners) s->PumpOnce();
    const auto t1 = std::chrono::steady_clock::now();
    allocs += bench::ThreadAllocationCount() - a0;
    if (frames.size() < frames.capacity()) frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    ++frame;
    ++measured;
  }
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double f : frames) sum += f;
  state.counters["mean_frame_ms"] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
  state.counters["p99_frame_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["live_chests"] = static_cast<double>(lw->chests.size());
  state.counters["live_glitter"] = static_cast<double>(lw->glitter.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, measured));
}
BENCHMARK(BM_LootFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
