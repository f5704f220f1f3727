// Cost of the item inventory on the server. Combat spends powder once per fired cannon group
// and the shield once per hit taken, so those paths touch one stack and save one key; grants
// arrive in bursts from every reward path and write one activity-log line each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kAccount = 42;

// A server world with one ship of the real "Player" template whose session has loaded for an
// account, checked against the shipped item table.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("items") {
    tdw::EnsureItemTable(*world);
    world->CreateObject("MapGridLayout")->AddComponent<tdw::MapGridLayout>();
    StartServer();
    auto* go = SpawnPlayer();
    go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = kAccount;
    go->GetComponent<tdw::PlayerSessionSaveOnline>()->ServerLoadSession();
    items = go->GetComponent<tdw::PlayerItemInventoryOnline>();
  }
  tdw::PlayerItemInventoryOnline* items = nullptr;
};

// 100000 salvo groups with powder on, then the frame that sends and stores them.
void BM_ConsumePowder100k(benchmark::State& state) {
  BenchWorld w;
  int64_t allocs = 0;
  for (auto _ : state) {
    w.items->itemAmounts.Set("powder", 200000);
    w.items->powderEnabled = true;
    const int64_t before = tdw::bench::AllocationCount();
    for (int i = 0; i < 100000; ++i) benchmark::DoNotOptimize(w.items->ServerConsumePowder());
    allocs += tdw::bench::AllocationCount() - before;
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["allocs_per_spend"] = static_cast<double>(allocs) / static_cast<double>(state.iterations() * 100000);
  if (w.items->GetPowderAmount() != 100000) state.SkipWithError("the powder was not spent one by one");
}
BENCHMARK(BM_ConsumePowder100k)->Unit(benchmark::kMillisecond);

// 100000 hits taken with the shield on.
void BM_ConsumeShield100k(benchmark::State& state) {
  BenchWorld w;
  int64_t allocs = 0;
  for (auto _ : state) {
    w.items->itemAmounts.Set("shield", 200000);
    w.items->shieldEnabled = true;
    const int64_t before = tdw::bench::AllocationCount();
    for (int i = 0; i < 100000; ++i) benchmark::DoNotOptimize(w.items->ServerConsumeShield());
    allocs += tdw::bench::AllocationCount() - before;
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["allocs_per_spend"] = static_cast<double>(allocs) / static_cast<double>(state.iterations() * 100000);
  if (w.items->GetShieldAmount() != 100000) state.SkipWithError("the shield was not spent one by one");
}
BENCHMARK(BM_ConsumeShield100k)->Unit(benchmark::kMillisecond);

// A burst of 100000 grants in one frame (one activity-log line each), then the frame that
// writes them out.
void BM_ItemGrants100k(benchmark::State& state) {
  BenchWorld w;
  const char* ids[] = {"chest_key", "healing_potion", "powder", "sea_breeze", "scouts_knowledge"};
  int64_t allocs = 0;
  for (auto _ : state) {
    w.items->itemAmounts.Clear();
    const int64_t before = tdw::bench::AllocationCount();
    for (int i = 0; i < 100000; ++i) w.items->ServerAddItem(ids[i % 5], 1);
    allocs += tdw::bench::AllocationCount() - before;
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
  state.counters["allocs_per_grant"] = static_cast<double>(allocs) / static_cast<double>(state.iterations() * 100000);
  if (w.items->GetItemAmount("chest_key") != 20000) state.SkipWithError("the grants were refused");
}
BENCHMARK(BM_ItemGrants100k)->Unit(benchmark::kMillisecond);

}  // namespace
