// The staff's inventory id lookups against the shipped tables: 10000 resolves of a mix of what
// staff type (exact ids, other letter cases, display names in Turkish, typing errors and texts
// that name nothing). Exact and normal-form hits come from the indexes built once per table
// load; only the typing errors and misses walk the tables with the edit distance.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "game/admin/InventoryIdResolver.h"
#include "game/data/DataModule.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr std::array<const char*, 10> kTyped = {
    "cannon_iron", "CANNON_BRONZE", "Demir Top", "keten yelken", "Tahta Zıpkın",
    "powder",      "Kalkan",        "barut",     "kalkna",       "yok_boyle_bir_sey",
};

void BM_TenThousandResolves(benchmark::State& state) {
  tdw::bench::ServerBenchWorld bench("inventory_resolver");
  tdw::engine::World& world = *bench.world;
  if (!tdw::DataModule::InstallTables(world)) {
    state.SkipWithError("the shipped tables did not load");
    return;
  }
  tdw::InventoryIdResolver& resolver = tdw::InventoryIdResolver::For(world);
  if (!resolver.Resolve(world, "Demir Top")) {
    state.SkipWithError("a shipped display name did not resolve");
    return;
  }
  int found = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      if (resolver.Resolve(world, kTyped[static_cast<size_t>(i) % kTyped.size()])) ++found;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandResolves)->Unit(benchmark::kMillisecond);

}  // namespace
