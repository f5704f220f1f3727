// Cost of the island registry on the server's main thread: a tower hit's hit-point update
// (it only marks the slot table dirty: no write, no allocation), and one frame of the
// registry's loop over the 24 shipped islands with repairs running on every island.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/IslandManager.h"
#include "game/maps/MapsModule.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::IslandManager;

struct Registry : tdw::bench::ServerBenchWorld {
  Registry() : ServerBenchWorld("islands", {}, tdw::engine::LogLevel::Error) {
    StartServer();
    tdw::MapsModule::InstallShared(*world);
    tdw::GuildModule::InstallServer(*world);
    world->Step(1.0 / 60);
    m = IslandManager::Instance();
    for (int id = 1; id <= IslandManager::MaxIslandId; ++id) m->EnsureIslandSlotData(id);
  }
  IslandManager* m = nullptr;
};

void BM_IslandSlotHpUpdate(benchmark::State& state) {
  Registry r;
  if (!r.m) return state.SkipWithError("no island registry");
  // Each slot once first: the islands' slot mirrors fill on their first change.
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id)
    for (int slot = 1; slot <= 12; ++slot) r.m->ServerUpdateSlotHp(id, slot, 1000);
  r.m->ServerForceSaveNow();
  int hp = 1000;
  const int64_t before = tdw::bench::ThreadAllocationCount();
  for (auto _ : state) {
    ++hp;
    r.m->ServerUpdateSlotHp(1 + hp % 24, 1 + hp % 12, hp);
  }
  state.counters["allocs"] = static_cast<double>(tdw::bench::ThreadAllocationCount() - before);
  if (!r.m->hpSaveDirty) state.SkipWithError("the table is not marked dirty");
}
BENCHMARK(BM_IslandSlotHpUpdate);

// A whole server frame of this world (the sea maps and the registry's loop), with one repair
// running on every island: the repair check runs once a second, the build check every five.
void BM_IslandRegistryFrame(benchmark::State& state) {
  Registry r;
  if (!r.m) return state.SkipWithError("no island registry");
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id) {
    r.m->islandOwners[id] = 7;
    r.m->ServerUpdateSlotHp(id, 1, 10);
    std::string error;
    int64_t cost = 0;
    if (!r.m->ServerRepairTower(7, id, 1, cost, error)) return state.SkipWithError(error.c_str());
  }
  r.m->repairTickSeconds = 1e9f;  // ticks stay pending: the check walks them every second
  auto& t = r.world->time();
  for (auto _ : state) {
    t.unscaledDeltaTime = t.deltaTime = 1.0f / 60;
    r.world->Step(1.0 / 60);
  }
  state.counters["islands"] = IslandManager::MaxIslandId;
}
BENCHMARK(BM_IslandRegistryFrame)->Unit(benchmark::kMicrosecond);

// The registry's checks alone (repair tick and build check), as the loop runs them.
void BM_IslandChecks(benchmark::State& state) {
  Registry r;
  if (!r.m) return state.SkipWithError("no island registry");
  for (int id = 1; id <= IslandManager::MaxIslandId; ++id) {
    r.m->islandOwners[id] = 7;
    r.m->ServerUpdateSlotHp(id, 1, 10);
    std::string error;
    int64_t cost = 0;
    r.m->ServerRepairTower(7, id, 1, cost, error);
  }
  r.m->repairTickSeconds = 1e9f;
  for (auto _ : state) {
    r.m->ServerTickRepairs();
    r.m->ServerCheckBuildCompletions();
  }
}
BENCHMARK(BM_IslandChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
