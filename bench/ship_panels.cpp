// The ship window's redraws on a client: the depot page listing a 200-stack depot again (its
// slot objects reused after the first build), the support page's once-a-second refresh, and a
// client frame with 200 ships carrying deck marks while none of their decks changes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/panels/ship/DeckVisualUI.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "net/NetworkIdentity.h"

namespace {

using tdw::engine::World;

std::unique_ptr<World> ClientWorld() {
  tdw::engine::WorldOptions o;
  o.name = "client";
  o.noGraphics = true;
  return std::make_unique<World>(o);
}

void BM_DepotRebuild200(benchmark::State& state) {
  auto w = ClientWorld();
  World::Scope scope(*w);
  tdw::ShipPanelUI* panel = tdw::BuildShipPanel(*w);
  auto* depot = panel->depotPage.Get()->GetComponent<tdw::ShipDepotUI>();
  auto* ship = w->CreateObject("Ship");
  ship->AddComponent<tdw::net::NetworkIdentity>();
  auto* cannons = ship->AddComponent<tdw::PlayerCannonInventoryOnline>();
  for (int i = 0; i < 200; ++i) cannons->depotCannons.Set("cannon_" + std::to_string(i), i + 1);
  depot->Refresh(*cannons);
  for (auto _ : state) {
    depot->RefreshAll();
    benchmark::DoNotOptimize(depot->redraws);
  }
  state.counters["slots"] = static_cast<double>(depot->Shown(tdw::DepotSide::Depot).size());
}
BENCHMARK(BM_DepotRebuild200)->Unit(benchmark::kMicrosecond);

void BM_SupportRefresh(benchmark::State& state) {
  auto w = ClientWorld();
  World::Scope scope(*w);
  tdw::ShipPanelUI* panel = tdw::BuildShipPanel(*w);
  auto* support = panel->supportPage.Get()->GetComponent<tdw::ShipSupportPageUI>();
  for (auto _ : state) {
    support->Refresh();
    benchmark::DoNotOptimize(support->refreshCount);
  }
}
BENCHMARK(BM_SupportRefresh)->Unit(benchmark::kMicrosecond);

// A frame of 200 ships whose marks were drawn once: the marks add no per-frame work.
void BM_FrameWithDeckMarks(benchmark::State& state) {
  auto w = ClientWorld();
  World::Scope scope(*w);
  const bool marks = state.range(0) != 0;
  for (int i = 0; i < 200; ++i) {
    auto* ship = w->CreateObject("Ship" + std::to_string(i));
    auto* row = w->CreateObject("DeckMarks", ship);
    if (!marks) continue;
    tdw::DressDeckMarks(*w, *row);
    auto* view = row->GetComponent<tdw::DeckVisualUI>();
    view->ShowCounts(i % 3, i % 5);
    view->ShowSpecialDecks(i % 2 == 0, i % 3 == 0);
  }
  w->Step(1.0 / 60);
  for (auto _ : state) w->Step(1.0 / 60);
  state.SetLabel(marks ? "with marks" : "without marks");
}
BENCHMARK(BM_FrameWithDeckMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
