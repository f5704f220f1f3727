// The ship window's redraws on a client: the depot page listing a 200-stack depot again (its
// slot objects reused after the first build), the support page's once-a-second refresh, and a
// client frame with 200 ships carrying deck marks while none of their decks changes; opening
// the window and building the design page with a card for every design of the shipped
// catalogue (against a 16.7 ms frame at 60 Hz).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/data/TableReader.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "support/ServerClientPair.h"
#include "ui/RectTransform.h"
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

// The own ship with its profile, elite points and designs (every special design won), and the
// window on a client of a server; the design page's build is the whole of what is timed.
struct DesignPage : tdw::bench::ServerClientPair {
  tdw::ShipPanelUI* panel = nullptr;
  DesignPage() {
    auto prefab = [](World& w) {
      tdw::TableErrors errors;
      auto table = tdw::ShipSkinDatabase::Load(w, errors);
      tdw::SharedList<std::shared_ptr<const tdw::ShipSkinDefinition>> skins = table ? table->skins : decltype(skins){};
      w.RegisterPrefab("Player", [skins](World& world) {
        auto* g = world.CreateObject("Player");
        g->AddComponent<tdw::net::NetworkIdentity>();
        g->AddComponent<tdw::PlayerShipProfileOnline>();
        g->AddComponent<tdw::PlayerStatsOnline>();
        g->AddComponent<tdw::PlayerShipSkinOnline>()->skins = skins;
        return g;
      });
    };
    Start(prefab, "Player");
    Step(10);
    World::Scope s(client);
    panel = tdw::BuildShipPanel(client);
    auto* lp = tdw::net::NetworkClient::For(client).localPlayer();
    if (auto* skins = lp ? lp->Owner()->GetComponent<tdw::PlayerShipSkinOnline>() : nullptr)
      for (const auto& def : skins->skins)
        if (def->skinCategory == tdw::ShipSkinCategory::Special) skins->unlockedSpecialSkins.Add(def->skinId);
    client.Step(1.0 / 60);
  }
};

void BM_OpenShipWindowOnItsDesignPage(benchmark::State& state) {
  DesignPage page;
  World::Scope scope(page.client);
  tdw::ShipPanelUI* panel = page.panel;
  for (auto _ : state) {
    panel->Show();
    panel->ShowDesignPage();
    benchmark::DoNotOptimize(panel->buildCount);
    state.PauseTiming();
    panel->Hide();
    state.ResumeTiming();
  }
  state.counters["cards"] = static_cast<double>(panel->skinContent.Get()->gameObject().children().size());
  state.counters["sprite draws"] = tdw::CardSprites::drawCount();
}
BENCHMARK(BM_OpenShipWindowOnItsDesignPage)->Unit(benchmark::kMillisecond);

}  // namespace
