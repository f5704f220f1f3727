// Cost of the cannon inventory on the server. Combat reads the equipped cannons and the slot
// limit on every salvo, and the timed buffs' refresh enforces the limit for every player
// twice a second, so both must stay cheap; grants arrive in bursts from every reward path.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/network/GameModules.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kKinds = 50;

std::string KindId(int i) { return "bench_cannon_" + std::to_string(i); }

// A server world with one ship of the real "Player" template, its cannons bound and loaded,
// checked against a table of 50 kinds.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("loadout") {
    std::vector<tdw::CannonDefinition> kinds;
    for (int i = 0; i < kKinds; ++i) kinds.push_back({KindId(i), "Top " + std::to_string(i), 10 + i, 5});
    tdw::CannonDatabase::Install(*world, tdw::CannonDatabase::FromDefinitions(std::move(kinds)));
    tdw::EnsureLoadoutTables(*world);
    StartServer();
    auto* go = SpawnPlayer();
    go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = 42;
    cannons = go->GetComponent<tdw::PlayerCannonInventoryOnline>();
    cannons->ServerSetAccountIdAndLoad(42);
  }
  // Mounts `perKind` cannons of each of the first `kinds` kinds.
  void Mount(int kinds, int perKind) {
    cannons->maxEquippedCannons = kinds * perKind;
    for (int i = 0; i < kinds; ++i) {
      cannons->ServerAddCannonToDepot(KindId(i), perKind);
      cannons->ServerEquipCannon(KindId(i), perKind);
    }
  }
  tdw::PlayerCannonInventoryOnline* cannons = nullptr;
};

// The timed buffs' twice-a-second call on a ship within its limit: no allocation, no save.
void BM_EnforceCannonLimitWithinLimit(benchmark::State& state) {
  BenchWorld w;
  w.Mount(kKinds, 2);
  const int saves = w.cannons->saveRequests();
  const int64_t allocsBefore = tdw::bench::AllocationCount();
  for (auto _ : state) w.cannons->ServerEnforceCannonLimit();
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(tdw::bench::AllocationCount() - allocsBefore), benchmark::Counter::kAvgIterations);
  state.counters["saves"] = w.cannons->saveRequests() - saves;
  if (w.cannons->GetTotalEquipped() != kKinds * 2) state.SkipWithError("the mounted cannons changed");
}
BENCHMARK(BM_EnforceCannonLimitWithinLimit);

// What combat reads on every salvo: the slot limit and the mounted total over 50 kinds.
void BM_SlotLimitAndMountedTotal50Kinds(benchmark::State& state) {
  BenchWorld w;
  w.Mount(kKinds, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.cannons->CurrentMaxEquippedCannons());
    benchmark::DoNotOptimize(w.cannons->GetTotalEquipped());
  }
  if (w.cannons->equippedCannons.size() != static_cast<size_t>(kKinds)) state.SkipWithError("not 50 kinds mounted");
}
BENCHMARK(BM_SlotLimitAndMountedTotal50Kinds);

// A burst of 100000 grants in one frame (one activity-log line each), then the frame that
// writes them out.
void BM_CannonGrants100k(benchmark::State& state) {
  BenchWorld w;
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    for (int i = 0; i < 100000; ++i) w.cannons->ServerAddCannonToDepot(KindId(i % 7), 1);
    allocs += tdw::bench::AllocationCount() - before;
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["allocs_per_grant"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations() * 100000);
}
BENCHMARK(BM_CannonGrants100k)->Unit(benchmark::kMillisecond);

// The loadout's bonus sums for 1000 ships of the "Player" template, which carries the castle's
// and the skill tree's bonus sources: the repair's heal and the cannon-slot refresh ask for
// them on every tick of every ship.
void BM_LoadoutBonusSums1000Ships(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("loadout_sums");
  tdw::GameModules::InstallShared(*w.world);
  w.StartServer();
  std::vector<tdw::engine::GameObject*> ships;
  for (int i = 0; i < 1000; ++i) ships.push_back(w.SpawnPlayer(false));
  w.world->Step(1.0 / 60);
  float total = 0;
  const int64_t before = tdw::bench::AllocationCount();
  for (auto _ : state) {
    for (const tdw::engine::GameObject* ship : ships) {
      total += tdw::LoadoutBonusSource::Sum(*ship, tdw::LoadoutStat::RepairSpeedPercent);
      total += tdw::LoadoutBonusSource::Sum(*ship, tdw::LoadoutStat::WeaponSlotsFlat);
    }
  }
  benchmark::DoNotOptimize(total);
  state.counters["allocs_per_pass"] = benchmark::Counter(
      static_cast<double>(tdw::bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["sources_per_ship"] =
      static_cast<double>(ships.front()->GetComponents<tdw::LoadoutBonusSource>().size());
}
BENCHMARK(BM_LoadoutBonusSums1000Ships)->Unit(benchmark::kMicrosecond);

}  // namespace
