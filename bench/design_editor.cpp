// The design-feature editor re-rendering its whole window, as it does on every change of the
// features or the stash while open: 20 owned designs with five features each and a full stash
// of 30 rows, every row rebuilt. One render must stay well inside a 60 Hz frame (16.7 ms).
// The generated plates, ring and marks are made once per process (checked).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/panels/PanelsModule.h"
#include "game/panels/design_editor/DesignSkin.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"

namespace {

namespace SDF = tdw::ShipDesignFeatures;
using tdw::ShipDesignPanelUI;

struct EditorWorld {
  EditorWorld() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.dataPath = tdw::engine::SourceDataDir();
    o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_design_editor";
    world = std::make_unique<tdw::engine::World>(o);
    tdw::engine::World::Scope scope(*world);
    // The game scene's HUD: the top panel and the canvas the editor is made on.
    tdw::PanelsModule::InstallHud(*world);
    ShipDesignPanelUI::EnsureCreated();
    panel = ShipDesignPanelUI::Instance();
    for (int i = 0; i < 20; ++i) {
      defs[static_cast<size_t>(i)].skinId = i + 1;
      defs[static_cast<size_t>(i)].skinName = "Design " + std::to_string(i + 1);
      data.owned.push_back(i + 1);
      data.defs[i + 1] = &defs[static_cast<size_t>(i)];
      auto& list = data.features[i + 1];
      for (int k = 0; k < SDF::MaxSlots; ++k) list.emplace_back(static_cast<SDF::Type>((i + k) % SDF::TypeCount), 2.5f);
    }
    for (int k = 0; k < SDF::MaxStash; ++k) data.stash.emplace_back(static_cast<SDF::Type>(k % SDF::TypeCount), 1.5f + k);
    data.selectedSkin = 3;
    if (panel && panel->window.Get()) panel->window->SetActive(true);
  }
  std::unique_ptr<tdw::engine::World> world;
  ShipDesignPanelUI* panel = nullptr;
  std::array<tdw::ShipSkinDefinition, 20> defs;
  ShipDesignPanelUI::ViewData data;
};

void BM_RenderOwnedDesignsAndAFullStash(benchmark::State& state) {
  EditorWorld w;
  tdw::engine::World::Scope scope(*w.world);
  if (!w.panel) return state.SkipWithError("no editor");
  const auto plate = tdw::DesignSkin::SlotFilled();
  for (auto _ : state) {
    w.panel->Render(w.data);
    state.PauseTiming();
    w.world->Step(1.0 / 60);  // the replaced rows go at the end of the frame
    state.ResumeTiming();
  }
  if (w.panel->stashRows.size() != 30 || w.panel->listRows.size() != 20) state.SkipWithError("rows missing");
  if (tdw::DesignSkin::SlotFilled() != plate) state.SkipWithError("the plates were made again");
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_RenderOwnedDesignsAndAFullStash)->Unit(benchmark::kMillisecond);

}  // namespace
