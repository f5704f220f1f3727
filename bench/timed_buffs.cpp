// A server frame with 1000 logged-in players carrying buffs while nothing changes. The timed
// buffs refresh every 0.5 s for every player and Repairman John checks every second; in a
// steady state both must allocate nothing, save nothing and change no synchronised field.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LoadoutTables.h"
#include "game/maps/ShipMovement.h"
#include "game/network/GameModules.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/loadout/PlayerRepairmanJohnOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kPlayers = 1000;
constexpr double kFrame = 1.0 / 60;

struct Ship {
  tdw::engine::GameObject* go;
  tdw::PlayerTimedBuffOnline* buffs;
  tdw::PlayerRepairmanJohnOnline* john;
  tdw::PlayerCannonInventoryOnline* cannons;
  tdw::ShipMovement* mover;
  tdw::PlayerStatsOnline* stats;
};

// A server world of 1000 ships of the real "Player" template, each bound to its account and
// carrying the crystal blessing, the mojo deck, John, Gun Loader, a gain boost, gunner
// support, the lookout and the barricaded deck.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("buffs", {}, tdw::engine::LogLevel::Error) {
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    tdw::GameModules::InstallServer(*world);
    tdw::EnsureLoadoutTables(*world);
    StartServer();
    for (int i = 0; i < kPlayers; ++i) {
      auto* go = SpawnPlayer(false);
      const int acc = 1000 + i;
      go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = acc;
      go->GetComponent<tdw::PlayerWalletOnline>()->ServerSetAccountIdAndLoad(acc);
      go->GetComponent<tdw::PlayerCannonInventoryOnline>()->ServerSetAccountIdAndLoad(acc);
      auto* b = go->GetComponent<tdw::PlayerTimedBuffOnline>();
      b->ServerAddCrystalBlessingDays(3);
      b->ServerAddMojoDeckDays(3);
      b->ServerAddRepairmanJohnDays(3);
      b->ServerAddGunLoaderDays(3);
      b->ServerAddGainBoostMinutes(false, 600);
      b->ServerUnlockGunnerSupport();
      b->ServerGrantLookout(2);
      b->ServerAddWinterBuffDays(tdw::WinterBuff::BarricadedDeck, 5);
      ships.push_back({go, b, go->GetComponent<tdw::PlayerRepairmanJohnOnline>(),
                       go->GetComponent<tdw::PlayerCannonInventoryOnline>(), go->GetComponent<tdw::ShipMovement>(),
                       go->GetComponent<tdw::PlayerStatsOnline>()});
    }
    // Let the grants' saves, flushes and first sends settle.
    for (int i = 0; i < 240; ++i) world->Step(kFrame);
    tdw::PlayerSaveUtility::FlushAllAndWait(15000);
    for (int i = 0; i < 30; ++i) world->Step(kFrame);
  }
  // Whether any ship has a synchronised change of the buffs, the mover, the hit points or the
  // cannons waiting, or an account waiting to be written.
  bool AnythingChanged() const {
    for (const Ship& s : ships)
      if (s.buffs->IsDirty() || s.mover->IsDirty() || s.stats->IsDirty() || s.cannons->IsDirty()) return true;
    return tdw::PlayerSaveUtility::QueuedCount() > 0;
  }
  std::vector<Ship> ships;
};

// Whole server frames; every 30th runs the buffs' refresh for every player, every 60th John's
// check too. Reports the average and the worst frame.
void BM_ServerFrame1000PlayersWithBuffs(benchmark::State& state) {
  BenchWorld w;
  double worst = 0, total = 0;
  int64_t frames = 0;
  bool changed = false;
  const int saves = w.ships.front().cannons->saveRequests();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    w.world->Step(kFrame);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
    changed = changed || w.AnythingChanged();
  }
  state.counters["avg_frame_ms"] = total / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["worst_frame_ms"] = worst;
  state.counters["changes"] = changed ? 1 : 0;
  state.counters["saves"] = w.ships.front().cannons->saveRequests() - saves;
  if (changed) state.SkipWithError("a steady frame changed a synchronised field or queued a save");
}
BENCHMARK(BM_ServerFrame1000PlayersWithBuffs)->Iterations(600)->Unit(benchmark::kMillisecond);

// The two periodic refreshes alone, for all 1000 players at once: what they allocate.
void BM_BuffRefreshAndJohnCheck1000Players(benchmark::State& state) {
  BenchWorld w;
  const int64_t before = tdw::bench::AllocationCount();
  for (auto _ : state) {
    for (const Ship& s : w.ships) {
      s.buffs->ServerRefreshCrystalBuff();
      s.john->ServerCheck();
    }
  }
  state.counters["allocs_per_pass"] = benchmark::Counter(
      static_cast<double>(tdw::bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  if (w.AnythingChanged()) state.SkipWithError("the refresh changed a synchronised field or queued a save");
  state.counters["max_hp"] = w.ships.front().stats->maxHp.Value();
}
BENCHMARK(BM_BuffRefreshAndJohnCheck1000Players)->Unit(benchmark::kMicrosecond);

}  // namespace
