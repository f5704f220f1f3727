// The winter event's main tick over its default block (8 maps in 2 layers) with the shipped
// floe and mini-ship templates: a tick over the fully stocked block (160 floes, 80 mini ships)
// in which nothing changed, which allocates nothing; and the bookkeeping of a winter ship's
// sinking with ten damage dealers (the pool shared and buffered for each); the gift part's
// half-second tick with the three boxes on the sea and a round of 600 scores, and a score
// change, which writes the whole round file.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LoadoutTables.h"
#include "game/events/WinterEventManager.h"
#include "game/items/LootTables.h"
#include "game/items/view/LootTemplates.h"
#include "game/maps/MapGridLayout.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcModule.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

struct WinterBenchWorld : tdw::bench::ServerBenchWorld {
  tdw::WinterEventManager* m = nullptr;
  WinterBenchWorld() : ServerBenchWorld("winter", {}, tdw::engine::LogLevel::Error) {
    tdw::EnsureLoadoutTables(*world);
    tdw::MonsterKinds::InstallBaseTemplate(*world);
    tdw::NpcShipPrefab::Install(*world);
    tdw::NpcModule::InstallShared(*world);
    tdw::InstallLootTemplates(*world);
    tdw::EnsureLootTables(*world);
    tdw::WinterEventManager::InstallGiftTemplate(*world);
    world->CreateObject("MapGridLayout")->AddComponent<tdw::MapGridLayout>();
    StartServer();
    m = tdw::WinterEventManager::EnsureSceneObject(*world);
    world->Step(1.0 / 60);
    m->ServerSetActive(true);
    for (int i = 0; i < 10; ++i) m->ServerTick();
  }
};

void BM_WinterTickOverAFullBlock(benchmark::State& state) {
  WinterBenchWorld w;
  w.m->ServerTick();
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    w.m->ServerTick();
    ++ticks;
  }
  state.counters["floes"] = static_cast<double>(w.m->floes.Count());
  state.counters["mini_ships"] = static_cast<double>(w.m->miniShips.Count());
  state.counters["allocs_per_tick"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(ticks, 1));
}
BENCHMARK(BM_WinterTickOverAFullBlock)->Unit(benchmark::kMicrosecond);

void BM_WinterShipSinkingWithTenDealers(benchmark::State& state) {
  WinterBenchWorld w;
  std::vector<tdw::engine::GameObject*> dealers;
  for (int i = 0; i < 10; ++i) {
    auto* g = w.world->CreateObject("Dealer");
    g->AddComponent<tdw::PlayerShipProfileOnline>()->accountId = 500 + i;
    dealers.push_back(g);
  }
  tdw::NpcIdentityOnline* ship = w.m->miniShips.Entries().begin()->second.items.front().Get();
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < dealers.size(); ++i) w.m->OnNpcDamaged(*ship, dealers[i], ship->currentHp.Value() + 10 + static_cast<int>(i));
    w.m->pendingCookies.clear();
    state.ResumeTiming();
    w.m->OnNpcDied(*ship, dealers[0], false);
  }
  state.counters["buffered_accounts"] = static_cast<double>(w.m->pendingCookies.size());
}
BENCHMARK(BM_WinterShipSinkingWithTenDealers)->Unit(benchmark::kMicrosecond);

// 200 scores in each bracket, as a busy round holds them.
void FillGiftRound(tdw::WinterEventManager& m) {
  m.giftScores.clear();
  for (int b = 0; b < tdw::WinterEventManager::GiftBracketCount; ++b)
    for (int i = 0; i < 200; ++i) m.giftScores.push_back({b, 1000 + b * 1000 + i, 90 * (i % 37 + 1), "Kaptan " + std::to_string(i)});
}

void BM_WinterGiftTickWithTheBoxesOnTheSea(benchmark::State& state) {
  WinterBenchWorld w;
  w.m->GiftTick();
  FillGiftRound(*w.m);
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    w.m->nextGiftTick = 0;
    w.m->GiftTick();
    ++ticks;
  }
  int boxes = 0;
  for (const auto& h : w.m->giftOnMap) boxes += h.Get() != nullptr;
  state.counters["boxes"] = boxes;
  state.counters["allocs_per_tick"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(ticks, 1));
}
BENCHMARK(BM_WinterGiftTickWithTheBoxesOnTheSea)->Unit(benchmark::kMicrosecond);

void BM_WinterGiftScoreChangeInAFullRound(benchmark::State& state) {
  WinterBenchWorld w;
  w.m->GiftTick();
  FillGiftRound(*w.m);
  tdw::engine::GameObject* carrier = w.world->CreateObject("Carrier");
  carrier->AddComponent<tdw::PlayerShipProfileOnline>()->accountId = 1005;
  // The carry as a pick-up leaves it: the holder of bracket 0 with its account.
  w.m->giftHolders[0] = tdw::engine::Handle<tdw::engine::GameObject>(carrier);
  w.m->giftHolderAcc[0] = 1005;
  for (auto _ : state) w.m->AddGiftScore(0, carrier, 90);
  state.counters["scores"] = static_cast<double>(w.m->giftScores.size());
}
BENCHMARK(BM_WinterGiftScoreChangeInAFullRound)->Unit(benchmark::kMicrosecond);

}  // namespace
