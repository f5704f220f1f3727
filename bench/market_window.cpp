// The market window listing its items page of 300 offers: relisting the unchanged list reuses
// every card (reported: allocations per relisting, expected 0), and a list that changed every
// time rebuilds the whole grid of cards from the data template. The 30-frame total check of
// all 300 cards is reported on its own (expected 0 allocations).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/market/MarketDatabase.h"
#include "game/panels/PanelsModule.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::MarketPanelUI;

struct WindowWorld {
  WindowWorld() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.dataPath = tdw::engine::SourceDataDir();
    o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_market_window";
    world = std::make_unique<tdw::engine::World>(o);
    tdw::engine::World::Scope scope(*world);
    auto* db = tdw::MarketDatabase::EnsureSceneObject(*world);
    const auto shipped = db->items;
    db->items.clear();
    // 300 offers of the shipped kinds that list by the unit (cannons, sails, ammunition).
    for (int i = 0; db->items.size() < 300; ++i) {
      const auto& base = shipped[static_cast<size_t>(i) % 13];
      auto d = base;
      d.itemId = base.itemId + "_" + std::to_string(i);
      db->items.push_back(d);
    }
    // The game scene's HUD: the market window and the top bar that lends it the currency icons.
    tdw::PanelsModule::InstallHud(*world);
    panel = world->FindObjectOfType<MarketPanelUI>(true);
    world->Step(1.0 / 60);
    panel->RefreshItems();
  }
  std::unique_ptr<tdw::engine::World> world;
  MarketPanelUI* panel = nullptr;
};

void BM_RefreshItemsUnchanged(benchmark::State& state) {
  WindowWorld w;
  tdw::engine::World::Scope scope(*w.world);
  if (MarketPanelUI::CardsOf(w.panel->content.Get()).size() != 300) state.SkipWithError("not 300 cards");
  auto* first = MarketPanelUI::CardsOf(w.panel->content.Get()).front();
  w.panel->RefreshItems();  // warm: the listing's own vectors have their room
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    w.panel->RefreshItems();
    allocs += tdw::bench::ThreadAllocationCount() - before;
  }
  if (MarketPanelUI::CardsOf(w.panel->content.Get()).front() != first) state.SkipWithError("the cards were made again");
  state.counters["allocs_per_listing"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshItemsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RefreshItemsChanged(benchmark::State& state) {
  WindowWorld w;
  tdw::engine::World::Scope scope(*w.world);
  auto& items = tdw::MarketDatabase::Instance()->items;
  for (auto _ : state) {
    items.back().price += 1;  // one offer another definition: the grid is made again
    w.panel->RefreshItems();
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_RefreshItemsChanged)->Unit(benchmark::kMillisecond);

void BM_CardTotalsOnTheThirtiethFrame(benchmark::State& state) {
  WindowWorld w;
  tdw::engine::World::Scope scope(*w.world);
  const auto cards = MarketPanelUI::CardsOf(w.panel->content.Get());
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    for (auto* card : cards) card->RefreshTotalIfDue(30);
    allocs += tdw::bench::ThreadAllocationCount() - before;
  }
  state.counters["allocs_per_check"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CardTotalsOnTheThirtiethFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
