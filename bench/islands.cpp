// Cost of the island registry on the server's main thread: a tower hit's hit-point update
// (it only marks the slot table dirty: no write, no allocation), one frame of the registry's
// loop over the 24 shipped islands with repairs running on every island, and the island
// towers (24 islands of six) among 1000 player ships of the real "Player" template spread
// over the island maps: each tower decides every 0.5 s from the per-map player registry, so
// a frame carries a thirtieth of the decisions; the decision allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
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

// The registry's world with its towers up and 1000 players on the island maps (4..15, both
// layers); every fourth player sails within a tower's detection range.
struct TowerWorld : Registry {
  static constexpr int kPlayers = 1000;
  TowerWorld() {
    for (int i = 0; i < 600; ++i) world->Step(1.0 / 60);  // the towers of all 24 islands stand
    for (const auto& [id, list] : m->spawnedTowers)
      for (const auto& h : list)
        if (auto* t = h.Get()) towers.push_back(t);
    auto& rng = world->random();
    for (int i = 0; i < kPlayers && !towers.empty(); ++i) {
      auto* go = SpawnPlayer(false);
      const tdw::IslandTowerIdentity* near = towers[static_cast<size_t>(i) % towers.size()];
      const auto* loc = near->GetComponent<tdw::MapLocationOnline>();
      go->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(loc->mapNumber, loc->mapLayer);
      const float reach = i % 4 == 0 ? 12.0f : 60.0f;
      const tdw::engine::Vec3 at = near->transform().position();
      const tdw::engine::Vec2 p{at.x + rng.Range(-reach, reach), at.y + rng.Range(-reach, reach)};
      if (auto* mover = go->GetComponent<tdw::ShipMovement>()) mover->basePos = p;
      go->transform().SetPosition({p.x, p.y, 0});
    }
    for (int i = 0; i < 240; ++i) world->Step(1.0 / 60);  // past the combat loops' random starts
  }
  std::vector<tdw::IslandTowerIdentity*> towers;
};

void BM_TowerDecisions144Towers1000Players(benchmark::State& state) {
  TowerWorld w;
  if (w.towers.size() != 24u * 6u) return state.SkipWithError("the islands' towers are not all up");
  int64_t allocs = 0, rounds = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    for (auto* t : w.towers) {
      t->nextAttackTime = 1e12;  // decisions only; shots have their own cost
      t->Tick();
    }
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++rounds;
  }
  int targeting = 0;
  for (auto* t : w.towers) targeting += t->currentTarget.Get() != nullptr;
  state.counters["allocs_per_round"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, rounds));
  state.counters["rounds_per_frame"] = 1.0 / 30;
  state.counters["towers_with_target"] = targeting;
  if (allocs != 0) state.SkipWithError("the decision tick allocated");
}
BENCHMARK(BM_TowerDecisions144Towers1000Players)->Unit(benchmark::kMicrosecond);

// A whole server frame of that world: maps, registry, towers thinking and shooting, players.
void BM_ServerFrameIslandTowers1000Players(benchmark::State& state) {
  TowerWorld w;
  if (w.towers.size() != 24u * 6u) return state.SkipWithError("the islands' towers are not all up");
  for (auto _ : state) w.world->Step(1.0 / 60);
}
BENCHMARK(BM_ServerFrameIslandTowers1000Players)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
