// The rankings window showing a server answer of 100 rows into a table that already has its
// rows (every answer after the first): the rows are reused and only their texts and colours
// change (reported: allocations per answer, the texts' own).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/network/ClientBoot.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/ranking/RankingTable.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::RankingEntry;

struct WindowWorld {
  WindowWorld() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.dataPath = tdw::engine::SourceDataDir();
    o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_ranking_window";
    world = std::make_unique<tdw::engine::World>(o);
    tdw::engine::World::Scope scope(*world);
    tdw::StartClient(*world);
    world->LoadSceneImmediate(tdw::kGameSceneName);
    world->Step(1.0 / 60);
    panel = world->FindObjectOfType<tdw::RankingPanelUI>(true);
    panel->root.Get()->SetActive(true);
    for (int i = 0; i < 100; ++i)
      answer.push_back({i + 1, 1000 + i, "Kaptan Numara " + std::to_string(i + 1), 9'000'000 - i * 1234});
  }
  std::unique_ptr<tdw::engine::World> world;
  tdw::RankingPanelUI* panel = nullptr;
  std::vector<RankingEntry> answer;
};

void BM_ShowHundredRowsIntoAFilledTable(benchmark::State& state) {
  WindowWorld w;
  tdw::engine::World::Scope scope(*w.world);
  tdw::RankingTable* table = w.panel->table.Get();
  if (!table) {
    state.SkipWithError("no table");
    return;
  }
  table->Show(w.answer, 50);  // the first answer makes the rows
  int64_t allocs = 0;
  int own = 0;
  for (auto _ : state) {
    own = own % 100 + 1;
    const int64_t before = tdw::bench::ThreadAllocationCount();
    table->Show(w.answer, own);
    allocs += tdw::bench::ThreadAllocationCount() - before;
  }
  if (table->rows.size() != 100) state.SkipWithError("rows were not reused");
  state.counters["allocs_per_answer"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ShowHundredRowsIntoAFilledTable)->Unit(benchmark::kMicrosecond);


}  // namespace
