// The trophy sink and bonuses on the hot paths, against a table of 200 trophies: every damaging
// hit on a computer ship or monster reports several keys, most of which no locked trophy lists;
// combat, rewards and damage taken ask Boost and Reduce on every hit. Reports allocations per call.
#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using namespace tdw;

constexpr int kTrophies = 200;

struct BenchWorld : bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("trophies", {}, engine::LogLevel::Error) {
    // The "Player" template and the tables come from the module list, as on the server.
    GameModules::InstallServer(*world);
    StartServer();
    TrophyDatabase::Data data;
    for (int s = 0; s < kTrophies / 4; ++s) data.shelves.push_back({.shelfId = "shelf_" + std::to_string(s)});
    for (int i = 0; i < kTrophies; ++i) {
      TrophyDefinition t;
      t.trophyId = "t_" + std::to_string(i);
      t.shelfId = "shelf_" + std::to_string(i / 4);
      t.statKey = std::string(TrophyStat::All[static_cast<size_t>(i) % TrophyStat::All.size()]);
      // Three requirements each; the needs are out of reach, so nothing unlocks while measured.
      for (const char* part : {"hit:Target ", "sink:Target ", "damage:Target "})
        t.unlockRequirements.push_back({part + std::to_string(i), "", 1'000'000'000});
      for (int level = 1; level <= 5; ++level) t.levels.push_back({"", 100 * level, 1.0f * level});
      data.trophies.push_back(std::move(t));
    }
    TrophyDatabase::Build(*world, std::move(data));
    ship = SpawnPlayer();
    ship->GetComponent<PlayerWalletOnline>()->accountId = 77;
    trophies = ship->GetComponent<PlayerTrophyOnline>();
    trophies->ServerLoadWithAccountId(77);
    // Today's daily missions, which the sink's forward walks on every report.
    ship->GetComponent<PlayerDailyMissionsOnline>()->ServerLoad(77);
    // Three slotted trophies with a stat of their own, at level 3.
    for (int i : {1, 2, 8}) {
      const std::string id = "t_" + std::to_string(i), shelf = "shelf_" + std::to_string(i / 4);
      trophies->trophyLevels.Set(id, 3);
      trophies->slotLevels.Set(PlayerTrophyOnline::SlotKey(shelf, i % 4), 3);
      trophies->slotAssignments.Set(PlayerTrophyOnline::SlotKey(shelf, i % 4), id);
    }
    trophies->ServerRefreshBonuses();
  }
  engine::GameObject* ship = nullptr;
  PlayerTrophyOnline* trophies = nullptr;
};

void Report(benchmark::State& state, int64_t allocs, int64_t calls) {
  state.counters["allocs_per_call"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(calls, 1));
}

// unlisted: a key no locked trophy lists ("hit_npc" on a table without it); listed: a key
// one trophy lists, whose count is parsed, rebuilt and saved.
void BM_ServerAdd(benchmark::State& state) {
  const bool listed = state.range(0) == 1;
  BenchWorld w;
  const std::string key = listed ? "hit:Target 117" : "hit_npc";
  // Past the first reports a mission of today on the key is complete and saves nothing more.
  for (int i = 0; i < 100; ++i) PlayerTrophyOnline::ServerAdd(w.trophies, key, 1);
  int64_t allocs = 0, calls = 0;
  for (auto _ : state) {
    const int64_t before = bench::ThreadAllocationCount();
    PlayerTrophyOnline::ServerAdd(w.trophies, key, 1);
    allocs += bench::ThreadAllocationCount() - before;
    ++calls;
  }
  Report(state, allocs, calls);
}
BENCHMARK(BM_ServerAdd)->Arg(0)->Arg(1);

void BM_Boost(benchmark::State& state) {
  BenchWorld w;
  const std::string_view key = TrophyStat::All[1];  // t_1's stat
  int64_t allocs = 0, calls = 0, sum = 0;
  for (auto _ : state) {
    const int64_t before = bench::ThreadAllocationCount();
    sum += TrophyBonusManager::Boost(*w.ship, key, int32_t{1000});
    allocs += bench::ThreadAllocationCount() - before;
    ++calls;
  }
  benchmark::DoNotOptimize(sum);
  Report(state, allocs, calls);
}
BENCHMARK(BM_Boost);

void BM_Reduce(benchmark::State& state) {
  BenchWorld w;
  const std::string_view key = TrophyStat::All[8];  // t_8's stat
  int64_t allocs = 0, calls = 0, sum = 0;
  for (auto _ : state) {
    const int64_t before = bench::ThreadAllocationCount();
    sum += TrophyBonusManager::Reduce(*w.ship, key, 1000);
    allocs += bench::ThreadAllocationCount() - before;
    ++calls;
  }
  benchmark::DoNotOptimize(sum);
  Report(state, allocs, calls);
}
BENCHMARK(BM_Reduce);

// The hit recorder, as the load-test trophy run measures it on a live server: unrelated, a
// name no trophy counts; counted, a name whose "hit:" key a trophy requires.
void BM_RecordHit(benchmark::State& state) {
  const bool counted = state.range(0) == 1;
  BenchWorld w;
  const std::string name = counted ? "Target 117" : "ZZ Not A Trophy Target";
  for (int i = 0; i < 100; ++i) PlayerTrophyOnline::ServerRecordHit(w.ship, name);
  int64_t allocs = 0, calls = 0;
  for (auto _ : state) {
    const int64_t before = bench::ThreadAllocationCount();
    PlayerTrophyOnline::ServerRecordHit(w.ship, name);
    allocs += bench::ThreadAllocationCount() - before;
    ++calls;
  }
  Report(state, allocs, calls);
}
BENCHMARK(BM_RecordHit)->ArgName("counted")->Arg(0)->Arg(1);

}  // namespace
