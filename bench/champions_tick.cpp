// One tick of the Champions event's rules over its default block (15 maps in 2 layers) with
// the shipped team ships, admiral and balls: a tick over the fully populated block (450 team
// ships, 300 balls, 30 counters) in which nothing changed, which allocates nothing and writes
// no counter; and a tick that finds 25 team ships sunk and refills them (the replacement
// delay set to 0 so the same tick makes them, 20 within its budget).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LoadoutTables.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/maps/MapGridLayout.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcModule.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

struct ChampionsBenchWorld : tdw::bench::ServerBenchWorld {
  tdw::ChampionsLeagueEventManager* ch = nullptr;
  ChampionsBenchWorld() : ServerBenchWorld("champions", {}, tdw::engine::LogLevel::Error) {
    tdw::EnsureLoadoutTables(*world);
    tdw::MonsterKinds::InstallBaseTemplate(*world);
    tdw::NpcShipPrefab::Install(*world);
    tdw::NpcModule::InstallShared(*world);
    world->CreateObject("MapGridLayout")->AddComponent<tdw::MapGridLayout>();
    StartServer();
    ch = tdw::ChampionsLeagueEventManager::EnsureSceneObject(*world);
    world->Step(1.0 / 60);
    ch->ServerSetActive(true);
    for (int i = 0; i < 30; ++i) ch->ServerTick();
  }
};

void BM_ChampionsTickOverAFullBlock(benchmark::State& state) {
  ChampionsBenchWorld w;
  w.ch->ServerTick();
  const uint64_t revision = w.ch->mapCounters.revision();
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    w.ch->ServerTick();
    ++ticks;
  }
  state.counters["ships"] = static_cast<double>(w.ch->ships.Count());
  state.counters["balls"] = static_cast<double>(w.ch->balls.Count());
  state.counters["allocs_per_tick"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(ticks, 1));
  state.counters["counter_writes"] = static_cast<double>(w.ch->mapCounters.revision() - revision);
}
BENCHMARK(BM_ChampionsTickOverAFullBlock)->Unit(benchmark::kMicrosecond);

void BM_ChampionsRefillTickAfter25Sinkings(benchmark::State& state) {
  ChampionsBenchWorld w;
  w.ch->shipRespawnSeconds = 0;
  auto& server = tdw::net::NetworkServer::For(*w.world);
  std::vector<tdw::NpcIdentityOnline*> sunk;
  for (auto _ : state) {
    state.PauseTiming();
    // Fill what the last round left pending, then sink one ship on each of 25 maps.
    while (w.ch->ships.Count() < 450) w.ch->ServerTick();
    for (auto* npc : sunk) server.Destroy(&npc->gameObject());
    sunk.clear();
    w.world->Step(1.0 / 60);
    for (const auto& [map, entry] : w.ch->ships.Entries())
      for (const auto& h : entry.items)
        if (sunk.size() < 25) {
          h->currentHp = 0;
          sunk.push_back(h.Get());
          break;
        }
    state.ResumeTiming();
    w.ch->ServerTick();
  }
  state.counters["sunk_per_round"] = static_cast<double>(sunk.size());
  state.counters["ships"] = static_cast<double>(w.ch->ships.Count());
}
BENCHMARK(BM_ChampionsRefillTickAfter25Sinkings)->Unit(benchmark::kMicrosecond);

}  // namespace
