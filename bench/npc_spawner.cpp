// Computer ships on the server among 1000 player ships of the real "Player" template spread
// over the 15 grid maps. One spawner sweep over a roster of 2048 records (the pump then does
// one creation or removal per frame), and the gun decisions of 1200 live computer ships
// (each decides every 0.5 s, so a frame carries a thirtieth of them); the decision tick
// allocates nothing. The sea-monster spawner sweeps the same roster code with its own rows:
// one sweep of both spawners over the same players.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LoadoutTables.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/npc/NpcSpawner.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kPlayers = 1000;
constexpr int kMaps = 15;

struct NpcBenchWorld : tdw::bench::ServerBenchWorld {
  NpcBenchWorld() : ServerBenchWorld("npc", {}, tdw::engine::LogLevel::Error) {
    tdw::EnsureLoadoutTables(*world);
    tdw::NpcShipKinds::Ensure(*world);
    world->CreateObject("MapGridLayout")->AddComponent<tdw::MapGridLayout>();
    StartServer();
    auto& rng = world->random();
    for (int i = 0; i < kPlayers; ++i) {
      auto* go = SpawnPlayer(false);
      const int map = 1 + i % kMaps;
      go->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(map, 1);
      const auto b = tdw::MapGridLayout::Instance()->GetMapBounds(map, 1);
      go->transform().SetPosition({b.center.x + rng.Range(-b.extents.x, b.extents.x) * 0.9f,
                                   b.center.y + rng.Range(-b.extents.y, b.extents.y) * 0.9f, 0});
    }
    auto* g = world->CreateObject(tdw::NpcSpawner::kObjectName);
    g->AddComponent<tdw::net::NetworkIdentity>()->EnsureSceneId();
    spawner = g->AddComponent<tdw::NpcSpawner>();
    spawner->sweepInterval = 1e6;
    for (int m = 1; m <= kMaps; ++m) spawner->npcList.push_back({"NpcPirateBrig", 2048 / kMaps + (m <= 2048 % kMaps), m, 1});
    tdw::net::NetworkServer::For(*world).Spawn(g);
    tdw::MonsterKinds::Ensure(*world);
    auto* mg = world->CreateObject(tdw::MonsterSpawner::kObjectName);
    mg->AddComponent<tdw::net::NetworkIdentity>()->EnsureSceneId();
    monsters = mg->AddComponent<tdw::MonsterSpawner>();
    monsters->sweepInterval = 1e6;
    for (int m = 1; m <= kMaps; ++m) monsters->mapEntries.push_back({m, 1, "MonsterGiantCrab", 20});
    tdw::net::NetworkServer::For(*world).Spawn(mg);
    world->Step(1.0 / 60);
  }
  tdw::NpcSpawner* spawner = nullptr;
  tdw::MonsterSpawner* monsters = nullptr;
};

void BM_SpawnerSweep2048Records1000Players(benchmark::State& state) {
  NpcBenchWorld w;
  if (w.spawner->roster.records.size() != 2048) state.SkipWithError("the roster was not built");
  int64_t queued = 0;
  for (auto _ : state) {
    auto c = w.spawner->Sweep();
    queued += c.spawnsQueued;
    state.PauseTiming();
    w.spawner->roster.ClearQueues();
    state.ResumeTiming();
  }
  state.counters["spawns_queued_per_sweep"] = static_cast<double>(queued) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnerSweep2048Records1000Players)->Unit(benchmark::kMicrosecond);

// One sweep of each spawner, the computer ships' 2048 records and the monsters' 300.
void BM_BothSpawnersSweep1000Players(benchmark::State& state) {
  NpcBenchWorld w;
  if (w.monsters->roster.records.size() != 300) state.SkipWithError("the monster roster was not built");
  for (auto _ : state) {
    w.spawner->Sweep();
    w.monsters->Sweep();
    state.PauseTiming();
    w.spawner->roster.ClearQueues();
    w.monsters->roster.ClearQueues();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BothSpawnersSweep1000Players)->Unit(benchmark::kMicrosecond);

// The two halves of a sweep: collecting the player positions, and the pass over the roster.
void BM_CollectPlayerPositions1000Players(benchmark::State& state) {
  NpcBenchWorld w;
  for (auto _ : state) w.spawner->roster.players.CollectFromServer();
}
BENCHMARK(BM_CollectPlayerPositions1000Players)->Unit(benchmark::kMicrosecond);

void BM_RosterPass2048Records(benchmark::State& state) {
  NpcBenchWorld w;
  w.spawner->roster.players.CollectFromServer();
  for (auto _ : state) {
    w.spawner->roster.Sweep(0, *w.spawner);
    state.PauseTiming();
    w.spawner->roster.ClearQueues();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RosterPass2048Records)->Unit(benchmark::kMicrosecond);

void BM_GunDecisions1200Ships1000Players(benchmark::State& state) {
  NpcBenchWorld w;
  std::vector<tdw::NpcCombatController*> guns;
  auto& rng = w.world->random();
  for (int i = 0; i < 1200; ++i) {
    const int map = 1 + i % kMaps;
    const auto b = tdw::MapGridLayout::Instance()->GetMapBounds(map, 1);
    w.spawner->SpawnNpcAt("NpcPirateBrig",
                          {b.center.x + rng.Range(-b.extents.x, b.extents.x) * 0.9f,
                           b.center.y + rng.Range(-b.extents.y, b.extents.y) * 0.9f, 0},
                          map, 1);
    guns.push_back(w.spawner->lastSpawned->GetComponent<tdw::NpcCombatController>());
    guns.back()->GetComponent<tdw::ShipMovement>()->neverSleep = true;
  }
  w.world->Step(1.0 / 60);
  int64_t allocs = 0, rounds = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    for (auto* g : guns) {
      g->nextAttackTime = 1e12;  // decisions only; shots have their own cost
      g->Tick();
    }
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++rounds;
  }
  state.counters["allocs_per_round"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(1, rounds));
  state.counters["rounds_per_frame"] = 1.0 / 30;
  if (allocs != 0) state.SkipWithError("the decision tick allocated");
}
BENCHMARK(BM_GunDecisions1200Ships1000Players)->Unit(benchmark::kMicrosecond);

void BM_ServerFrame1200Ships1000Players(benchmark::State& state) {
  NpcBenchWorld w;
  auto& rng = w.world->random();
  for (int i = 0; i < 1200; ++i) {
    const int map = 1 + i % kMaps;
    const auto b = tdw::MapGridLayout::Instance()->GetMapBounds(map, 1);
    w.spawner->SpawnNpcAt("NpcPirateBrig",
                          {b.center.x + rng.Range(-b.extents.x, b.extents.x) * 0.9f,
                           b.center.y + rng.Range(-b.extents.y, b.extents.y) * 0.9f, 0},
                          map, 1);
  }
  for (int i = 0; i < 120; ++i) w.world->Step(1.0 / 60);  // past the loops' random starts
  for (auto _ : state) w.world->Step(1.0 / 60);
}
BENCHMARK(BM_ServerFrame1200Ships1000Players)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
