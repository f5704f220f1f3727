// Cost of the novice check on the server. Every attacker asks it of its target in each
// frame's target check, so 1000 checks (a crowded server's frame) must stay cheap and must
// not allocate.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kShips = 40;

// A server world with ships of the real "Player" template, bound to their accounts; half of
// them novices, half past level 4.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("novice", {}, tdw::engine::LogLevel::Warning) {
    StartServer();
    for (int i = 0; i < kShips; ++i) {
      const int acc = 100 + i;
      tdw::PlayerSaveUtility::SaveInt(acc, "Level", i % 2 ? 3 : 8);
      auto* go = SpawnPlayer(false);
      ships.push_back(go);
    }
    world->Step(1.0 / 60);
    for (int i = 0; i < kShips; ++i) ships[i]->GetComponent<tdw::PlayerWalletOnline>()->ServerSetAccountIdAndLoad(100 + i);
  }
  std::vector<tdw::engine::GameObject*> ships;
};

// One frame's 1000 target checks (without the warning, as the per-frame check asks).
void BM_NoviceChecks1000(benchmark::State& state) {
  BenchWorld w;
  int64_t allocs = 0;
  int blocked = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      auto* attacker = w.ships[i % kShips];
      auto* target = w.ships[(i * 7 + 1) % kShips];
      blocked += tdw::PlayerLevelOnline::ServerBlocksAttack(attacker, target, false) ? 1 : 0;
    }
    allocs += tdw::bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(blocked);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NoviceChecks1000)->Unit(benchmark::kMicrosecond);

}  // namespace
