// Cost of the teleport channels, the projectile flights, the smoke test and the candle bonus
// on the server. A channel resumes every 0.25 s on each channelling player and a shot's
// damage waits out its flight, both on shared wait objects; the movement tick asks every
// ship whether it is smoked; every experience award from a computer ship walks the live
// candles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::PlayerItemInventoryOnline;

// A server world with `ships` player ships of the real template on map 3/1.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  explicit BenchWorld(int ships) : ServerBenchWorld("teleport") {
    tdw::EnsureItemTable(*world);
    world->CreateObject("MapGridLayout")->AddComponent<tdw::MapGridLayout>();
    StartServer();
    for (int i = 0; i < ships; ++i) {
      auto* go = SpawnPlayer(false);
      go->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(3, 1);
      players.push_back(go);
    }
    world->Step(1.0 / 60);
  }
  std::vector<tdw::engine::GameObject*> players;
};

// 1000 players channelling a talisman at once: the frames of their quarter-second ticks.
void BM_ChannelTicks1000(benchmark::State& state) {
  BenchWorld w(1000);
  const tdw::UsableItemDefinition* talisman = tdw::ItemDatabase::Instance()->GetItem("hunt_talisman");
  auto startAll = [&] {
    for (auto* g : w.players) {
      auto* inv = g->GetComponent<PlayerItemInventoryOnline>();
      if (inv->isChannelingTalisman) continue;
      g->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(3, 1);
      inv->itemAmounts.Set("hunt_talisman", 5);
      inv->ServerUseTeleportTalisman("hunt_talisman", *talisman);
    }
  };
  startAll();
  // The first tick's wait object is made here, and the ships' first timed checks (at 1 s) come
  // due, so the timers' lists have grown to a thousand once: what follows is the steady state.
  for (int i = 0; i < 5; ++i) w.world->Step(0.25);
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    w.world->Step(0.25);
    allocs += tdw::bench::AllocationCount() - before;
    ++frames;
    state.PauseTiming();
    startAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs_per_tick_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_ChannelTicks1000)->Unit(benchmark::kMillisecond);

// 200 projectile flights in the air: the frames of their waits.
void BM_ProjectileFlights200(benchmark::State& state) {
  BenchWorld w(2);
  auto* shooter = w.players[0]->GetComponent<PlayerItemInventoryOnline>();
  const tdw::engine::Handle<tdw::engine::GameObject> target(w.players[1]);
  auto fireAll = [&] {
    for (int i = 0; i < 200; ++i) {
      auto r = std::make_shared<PlayerItemInventoryOnline::PendingProjectileItemReservation>();
      shooter->pendingProjectileItemReservations.push_back(r);
      shooter->StartRoutine(shooter->ApplyDamageAfterFlight(target, 0, 1000.0f, r));
    }
  };
  fireAll();
  // Past the ships' start-up invocations (their delayed loads and the default harpoon, within
  // 1.5 s); the flights last far longer.
  for (int i = 0; i < 120; ++i) w.world->Step(1.0 / 60);
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    w.world->Step(1.0 / 60);
    allocs += tdw::bench::AllocationCount() - before;
    ++frames;
  }
  state.SetItemsProcessed(state.iterations() * 200);
  state.counters["allocs_per_wait_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_ProjectileFlights200)->Unit(benchmark::kMicrosecond);

// The movement tick's smoke question for 1000 ships.
void BM_IsSmoked1000(benchmark::State& state) {
  BenchWorld w(1000);
  for (size_t i = 0; i < w.players.size(); i += 2) tdw::SmokeBomb::ServerApply(w.players[i], 60);
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    int smoked = 0;
    for (auto* g : w.players) smoked += tdw::SmokeBomb::IsSmoked(g) ? 1 : 0;
    allocs += tdw::bench::AllocationCount() - before;
    benchmark::DoNotOptimize(smoked);
    if (smoked != 500) state.SkipWithError("half the ships should be smoked");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs"] = static_cast<double>(allocs);
}
BENCHMARK(BM_IsSmoked1000)->Unit(benchmark::kMicrosecond);

// One experience award of a computer ship with 50 live candles on the sea.
void BM_ApplyXpBonus50Candles(benchmark::State& state) {
  BenchWorld w(1);
  for (int i = 0; i < 50; ++i) {
    auto* candle = w.world->Instantiate(tdw::CandleZoneOnline::kPrefabName);
    candle->transform().SetPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
    tdw::net::NetworkServer::For(*w.world).Spawn(candle);
    candle->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(3, 1);
    candle->GetComponent<tdw::CandleZoneOnline>()->ServerInit(3600);
  }
  w.world->Step(1.0 / 60);
  auto* player = w.players[0];
  player->transform().SetPosition({5, 2, 0});
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    benchmark::DoNotOptimize(tdw::CandleZoneOnline::ApplyXpBonus(player, 1000));
    allocs += tdw::bench::AllocationCount() - before;
  }
  state.counters["candles"] = static_cast<double>(tdw::CandleZoneOnline::ActiveCount());
  state.counters["allocs"] = static_cast<double>(allocs);
}
BENCHMARK(BM_ApplyXpBonus50Candles)->Unit(benchmark::kMicrosecond);

}  // namespace
