// The ranking counters and the restart's save-all on the server's main thread: 100000 damage
// reports on one player inside the 600 s save window (each hit reports damage; inside the
// window nothing is allocated and nothing reaches the account store or the ranking store),
// and the restart's save of 1000 loaded players followed by the flush of the save writer,
// whose duration is reported against the 15000 ms the shutdown waits for it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingModule.h"
#include "game/ranking/ServerRestartManager.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::PlayerRankingStatsOnline;

struct RestartWorld : tdw::bench::ServerBenchWorld {
  explicit RestartWorld(int players) : ServerBenchWorld("restart", {}, tdw::engine::LogLevel::Error) {
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    tdw::GameModules::InstallShared(*world);
    tdw::RankingModule::InstallServer(*world);
    tdw::RankingModule::InstallServerObjects(*world);
    StartServer();
    world->Step(1.0 / 60);
    restart = tdw::ServerRestartManager::Instance();
    for (int i = 0; i < players; ++i) {
      auto* ship = SpawnPlayer(false);
      ship->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = 1000 + i;
      ships.push_back(ship);
    }
    world->Step(1.0 / 60);
    for (auto* ship : ships) {
      ship->GetComponent<tdw::PlayerWalletOnline>()->EnsureWalletLoaded();
      ship->GetComponent<PlayerRankingStatsOnline>()->ServerLoadRanking();
    }
    tdw::PlayerSaveUtility::FlushAllAndWait(15000);
  }
  tdw::ServerRestartManager* restart = nullptr;
  std::vector<tdw::engine::GameObject*> ships;
};

void BM_DamageReportsInsideTheSaveWindow(benchmark::State& state) {
  RestartWorld w(1);
  auto* counters = w.ships[0]->GetComponent<PlayerRankingStatsOnline>();
  if (!counters->IsRankingLoaded()) state.SkipWithError("the counters did not load");
  const bool players = state.range(0) == 1;
  int64_t allocs = 0, reports = 0, saves = 0;
  for (auto _ : state) {
    const double window = counters->nextRankingSnapshotTime;
    const int64_t before = tdw::bench::ThreadAllocationCount();
    for (int i = 0; i < 100000; ++i) {
      if (players) counters->ServerAddPlayerDamage(3);
      else counters->ServerAddNpcDamage(7);
    }
    allocs += tdw::bench::ThreadAllocationCount() - before;
    reports += 100000;
    saves += counters->nextRankingSnapshotTime != window;
  }
  state.SetLabel(players ? "player damage (with its trophy report)" : "computer-ship damage");
  state.counters["allocs_per_report"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(reports, 1));
  state.counters["saves_inside_window"] = static_cast<double>(saves);
}
BENCHMARK(BM_DamageReportsInsideTheSaveWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveAllPlayersAndFlush1000(benchmark::State& state) {
  RestartWorld w(1000);
  double worstMs = 0;
  bool flushed = true;
  for (auto _ : state) {
    state.PauseTiming();
    // Every player has something new to write, as after a day of play.
    for (auto* ship : w.ships) ship->GetComponent<PlayerRankingStatsOnline>()->ServerAddNpcDamage(11);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    w.restart->SaveAllPlayers();
    flushed = tdw::PlayerSaveUtility::FlushAllAndWait(w.restart->saveFlushTimeoutMs) && flushed;
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["worst_ms"] = worstMs;
  state.counters["bound_ms"] = w.restart->saveFlushTimeoutMs;
  state.counters["flushed_in_bound"] = flushed ? 1 : 0;
}
BENCHMARK(BM_SaveAllPlayersAndFlush1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
