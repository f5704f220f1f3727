// The HUD's minimap on a client that knows 2000 spawned objects (ships and glitter): the
// mean frame (the scan every 0.35 s, the dots 15 times a second, the camera rectangle and
// texts every frame), a frame that scans, and what a frame allocates once the dots exist.
// On the server: the per-frame invisibility expiry test of 1000 ships.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/panels/maps/MinimapController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

#include "support/CountingAllocator.h"
#include "support/ServerClientPair.h"

namespace {

using tdw::engine::Vec2;
using tdw::engine::World;
using tdw::ui::RectTransform;

// The client's own ship at the map's centre and `others` objects over the map, every fourth a
// glitter pick-up; the minimap on a canvas of the client.
struct Chart : tdw::bench::ServerClientPair {
  tdw::MinimapController* minimap = nullptr;

  static void Register(World& w) {
    w.RegisterPrefab("Ship", [](World& world) {
      auto* g = world.CreateObject("Ship");
      g->AddComponent<tdw::net::NetworkIdentity>();
      g->AddComponent<tdw::ShipMovement>();
      return g;
    });
    w.RegisterPrefab("Glitter", [](World& world) {
      auto* g = world.CreateObject("Glitter");
      g->AddComponent<tdw::net::NetworkIdentity>();
      g->AddComponent<tdw::GlitterPickupOnline>();
      return g;
    });
  }
  explicit Chart(int others) {
    Start(Register, "Ship");
    Step(10);
    {
      World::Scope s(server);
      auto& srv = tdw::net::NetworkServer::For(server);
      for (int i = 0; i < others; ++i) {
        const float x = static_cast<float>((i * 37) % 120) - 60.0f, y = static_cast<float>((i * 53) % 117) - 58.0f;
        srv.SpawnPrefab(i % 4 == 3 ? "Glitter" : "Ship", nullptr, tdw::engine::Vec3{x, y, 0});
      }
    }
    Step(10);
    World::Scope s(client);
    auto* map = client.CreateObject("SeaMap")->AddComponent<tdw::OnlineSeaMap>();
    tdw::OnlineSeaMap::SetActiveInstance(map);
    auto* cam = client.CreateObject("Main Camera")->AddComponent<tdw::render::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    cam->orthographicSize = 12;
    auto* canvas = tdw::ui::CreateCanvas(client, "HUD");
    auto* panel = tdw::ui::CreateUiObject(client, "MinimapPanel", &canvas->gameObject());
    auto* content = tdw::ui::CreateUiObject(client, "MinimapContent", panel);
    RectTransform::Of(content)->sizeDelta = {126, 126};
    auto* view = tdw::ui::CreateUiObject(client, "ViewRect", content);
    view->AddComponent<tdw::ui::Image>();
    auto* dot = tdw::ui::CreateUiObject(client, "Dot", panel);
    auto* dotImage = dot->AddComponent<tdw::ui::Image>();
    dot->SetActive(false);
    auto* number = tdw::ui::CreateUiObject(client, "CoordNumberText", panel)->AddComponent<tdw::ui::Text>();
    auto* letters = tdw::ui::CreateUiObject(client, "CoordLettersText", panel)->AddComponent<tdw::ui::Text>();
    panel->SetActive(false);
    minimap = panel->AddComponent<tdw::MinimapController>();
    minimap->minimapContent = RectTransform::Of(content);
    minimap->viewRect = RectTransform::Of(view);
    minimap->playerDotPrefab = dotImage;
    minimap->enemyDotPrefab = dotImage;
    minimap->coordNumberText = number;
    minimap->coordLettersText = letters;
    panel->SetActive(true);
  }
};

Chart& SharedChart() {
  static Chart* chart = new Chart(2000);
  return *chart;
}

void MinimapFrames(benchmark::State& state, bool everyFrameScans) {
  Chart& chart = SharedChart();
  World::Scope scope(chart.client);
  tdw::MinimapController& m = *chart.minimap;
  // Warm up until every object has its dot.
  for (int i = 0; i < 60; ++i) {
    chart.Tick();
    m.Tick(1.0f / 60);
  }
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    chart.Tick();
    if (everyFrameScans) m.scanTimer = m.objectScanInterval;
    const int64_t before = tdw::bench::ThreadAllocationCount();
    m.Tick(1.0f / 60);
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
  }
  state.counters["objects"] = static_cast<double>(tdw::net::NetworkClient::For(chart.client).spawned().size());
  state.counters["dots"] = static_cast<double>(m.dots.size());
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
void BM_MinimapMeanFrame2000(benchmark::State& state) { MinimapFrames(state, false); }
void BM_MinimapScanFrame2000(benchmark::State& state) { MinimapFrames(state, true); }
BENCHMARK(BM_MinimapMeanFrame2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimapScanFrame2000)->Unit(benchmark::kMicrosecond);

// The server's expiry test, run every frame for every ship (none has expired).
void BM_InvisibleExpiry1000(benchmark::State& state) {
  static World* server = [] {
    auto* w = new World({.name = "server", .batchMode = true, .noGraphics = true});
    World::Scope s(*w);
    for (int i = 0; i < 1000; ++i) w->CreateObject("Ship")->AddComponent<tdw::PlayerItemInventoryOnline>();
    return w;
  }();
  World::Scope scope(*server);
  std::vector<tdw::PlayerItemInventoryOnline*> ships;
  for (auto* inv : server->FindObjectsOfType<tdw::PlayerItemInventoryOnline>(true)) {
    inv->invisibleActive = inv->InstanceId() % 3 == 0;
    inv->invisibleEndTime = 1e12;
    ships.push_back(inv);
  }
  for (auto _ : state)
    for (auto* inv : ships) inv->ServerCheckInvisibleExpiry();
  state.counters["ships"] = static_cast<double>(ships.size());
}
BENCHMARK(BM_InvisibleExpiry1000)->Unit(benchmark::kMicrosecond);

}  // namespace
