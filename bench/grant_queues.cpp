// Cost of one web-shop folder scan on the server: an empty folder (every 5 s, forever) and a
// backlog of 1000 coin files for offline accounts (a server that was down while the shop
// sold). The backlog in a single pass, and spread over frames as the watcher runs it, with the
// longest frame reported: it must stay within a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/market/CoinGrantQueueWatcher.h"
#include "game/market/CoinPackageDatabase.h"
#include "support/ServerBenchWorld.h"

namespace {

namespace fs = std::filesystem;

struct QueueWorld : tdw::bench::ServerBenchWorld {
  QueueWorld() : ServerBenchWorld("grant_queues") {
    StartServer();
    tdw::CoinPackageDatabase::EnsureSceneObject(*world);
    watcher = world->CreateObject("GrantQueues")->AddComponent<tdw::CoinGrantQueueWatcher>();
    watcher->pollIntervalSeconds = 1e9f;  // the benchmark scans by hand
    world->Step(1.0 / 60);
    folder = watcher->ResolvedFolder();
  }
  void Fill(int files) {
    for (int i = 0; i < files; ++i)
      std::ofstream(folder / (std::to_string(1000 + i) + "__coins_100__b" + std::to_string(backlog++) + ".coin"));
  }
  tdw::CoinGrantQueueWatcher* watcher = nullptr;
  fs::path folder;
  int backlog = 0;
};

void BM_ScanEmptyFolder(benchmark::State& state) {
  QueueWorld w;
  for (auto _ : state) w.watcher->ProcessPendingGrants();
}
BENCHMARK(BM_ScanEmptyFolder)->Unit(benchmark::kMicrosecond);

void BM_ScanBacklog1000Offline(benchmark::State& state) {
  QueueWorld w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Fill(1000);
    state.ResumeTiming();
    w.watcher->ProcessPendingGrants();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ScanBacklog1000Offline)->Unit(benchmark::kMillisecond)->Iterations(3);

// The watcher's own scan: frames until the folder is empty, and the longest of them.
void BM_SpreadBacklog1000Offline(benchmark::State& state) {
  QueueWorld w;
  double longestMs = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.Fill(1000);
    state.ResumeTiming();
    w.watcher->StartScanNow();
    while (!fs::is_empty(w.folder)) {
      const auto t0 = std::chrono::steady_clock::now();
      w.world->Step(1.0 / 60);
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ++frames;
    }
  }
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SpreadBacklog1000Offline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
