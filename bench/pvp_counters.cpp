// The anti-farming counters: the farm guard is asked once per cannon kind of every landed
// salvo between two players, against a table of 4000 pairs (the size at which it is pruned);
// a known pair allocates nothing. The kill file's text is built for 20000 entries, the size
// at which that table is pruned. Reports allocations per check.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/PvpCounters.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("pvp_counters", {}, tdw::engine::LogLevel::Error) { StartServer(); }
};

// paid: every check pays (the windows' counts are reset, untimed, after each round of the
// table); refused: every pair is past its 15 hits and already reported.
void BM_ServerCheckAndTrackFarmGuard(benchmark::State& state) {
  const bool refused = state.range(0) == 1;
  BenchWorld w;
  constexpr int kPairs = 4000;
  auto check = [](int i) { return tdw::PlayerCombatOnline::ServerCheckAndTrackFarmGuard(1000 + i, 9000 + i % 97); };
  for (int round = 0; round < (refused ? 16 : 1); ++round)
    for (int i = 0; i < kPairs; ++i) check(i);
  auto& table = tdw::PvpCounters::Current()->pvpFarmGuards;
  int i = 0;
  int64_t allocs = 0, checks = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    benchmark::DoNotOptimize(check(i));
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++checks;
    if (++i == kPairs) {
      i = 0;
      if (!refused) {
        state.PauseTiming();
        for (auto& [key, st] : table) st.rewardedHits = 0;
        state.ResumeTiming();
      }
    }
  }
  state.counters["allocs_per_check"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(checks, 1));
  state.counters["pairs"] = static_cast<double>(table.size());
}
BENCHMARK(BM_ServerCheckAndTrackFarmGuard)->Arg(0)->Arg(1);

void BM_KillFileText20000(benchmark::State& state) {
  tdw::PvpKillRules::DailyTable table;
  for (int i = 0; i < 20000; ++i)
    table[tdw::PvpKillRules::FarmGuardDirectionalKey(100000 + i, 200000 + i)] = {739967, 1 + i % 3};
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = tdw::PvpKillRules::FormatCounterText(table, 739967, 24);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KillFileText20000);

}  // namespace
