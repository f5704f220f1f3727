// The tower window's frame while a slot is building: the panel's countdown and the skin's
// redraw of the picture, the build overlay and the name ribbon over the shipped tier table.
// Once the tier cards exist the skin's share allocates nothing (reported: allocations per
// frame of the skin alone, expected 0; and of the whole frame, panel included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/World.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/TowerPanelSkin.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::GuildTowerManagePanelUI;

struct TowerWindow {
  TowerWindow() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.dataPath = tdw::engine::SourceDataDir();
    o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_tower_panel";
    world = std::make_unique<tdw::engine::World>(o);
    tdw::engine::World::Scope scope(*world);
    panel = GuildTowerManagePanelUI::Build(*world, nullptr);
    if (!panel) return;
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    tdw::GuildTowerSlotSnapshot s;
    s.islandId = 5;
    s.slotIndex = 2;
    s.hasTower = true;
    s.towerTier = 1;
    s.isBuilding = true;
    s.buildFinishTime = 1'800'000'000 + 3600;
    s.availableTiers = {0, 1, 2};
    s.availableNames = {"a", "b", "c"};
    panel->Open(5, 2);
    panel->ReceiveSlotInfo(s);
  }
  std::unique_ptr<tdw::engine::World> world;
  GuildTowerManagePanelUI* panel = nullptr;
};

void BM_TowerSkinBuildingFrame(benchmark::State& state) {
  TowerWindow w;
  if (!w.panel || !w.panel->skin) return state.SkipWithError("no tower window");
  tdw::engine::World::Scope scope(*w.world);
  auto* p = w.panel;
  const auto& defs = p->AllDefs();
  const tdw::TowerPanelSkin::TierLookup lookup = [p](int32_t tier) { return p->GetDef(tier); };
  const int32_t tier = p->GetSelectedTier();
  int64_t second = 1'800'000'000;
  p->skin->Refresh(p->currentSnapshot, tier, defs, lookup, true);
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    w.world->utc().SetFixedUnixSeconds(++second);
    p->skin->Refresh(p->currentSnapshot, tier, defs, lookup, true);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(frames) : 0;
  if (p->skin->cards.size() != defs.size()) state.SkipWithError("no tier cards");
}
BENCHMARK(BM_TowerSkinBuildingFrame);

// The world's whole frame with the window open on the building slot (the panel's own
// countdown text included).
void BM_TowerWindowBuildingFrame(benchmark::State& state) {
  TowerWindow w;
  if (!w.panel) return state.SkipWithError("no tower window");
  tdw::engine::World::Scope scope(*w.world);
  w.world->Step(1.0 / 60);
  const int before = w.panel->frameRefreshes;
  const int64_t allocations = tdw::bench::ThreadAllocationCount();
  for (auto _ : state) w.world->Step(1.0 / 60);
  const int frames = w.panel->frameRefreshes - before;
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(tdw::bench::ThreadAllocationCount() - allocations) / frames : 0;
  if (frames == 0) state.SkipWithError("the window did not redraw");
}
BENCHMARK(BM_TowerWindowBuildingFrame);

}  // namespace
