// The load-test server logger's own cost, on a server world started as the dedicated server
// starts with "-loadtest": its per-frame work with 1200 tracked computer ships (which allocates
// nothing), and its once-a-second sweep over 5000 spawned objects (4000 computer ships and 1000
// sea monsters of the real templates) and 1000 connections.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/GameServerStart.h"
#include "support/TempDir.h"

namespace {

using namespace tdw;

// Members are destroyed in reverse order of declaration, and the teardown relies on it: the client
// links go first, then the scope, then the world it refers to, and the temporary directory last,
// after the world whose data and report paths lie inside it.
struct LoggerWorld {
  LoggerWorld(int npcs, int monsters, int connections) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir.path() / "data";
    o.args = engine::CommandLine({"-batchmode", "-loadtest", "-loadtestlog", (dir.path() / "reports").string()});
    world = std::make_unique<engine::World>(o);
    scope = std::make_unique<engine::World::Scope>(*world);
    test::StartGameServer(*world, transport);
    test::QuietSea(*world);
    world->Step(1.0 / 60);
    logger = world->Find(ServerLogger::ObjectName)->GetComponent<ServerLogger>();
    auto& server = net::NetworkServer::For(*world);
    const auto c = MapGridLayout::Instance()->GetMapBounds(1, 1).center;
    // Ships take the low indices and monsters the rest: with 4000 and 1000, i = 0 to 3999 are
    // ships and 4000 to 4999 are monsters.
    for (int i = 0; i < npcs + monsters; ++i) {
      const char* prefab = i < npcs ? NpcShipPrefab::kName : MonsterKinds::kBasePrefab;
      engine::GameObject* g = world->Instantiate(prefab);
      g->GetComponent<net::NetworkIdentity>()->SetPrefabId(prefab);
      // Map number and layer are set before Spawn, so each object is already placed on map 1 when
      // the server takes it.
      g->GetComponent<MapLocationOnline>()->mapNumber = 1;
      g->GetComponent<MapLocationOnline>()->mapLayer = 1;
      // Objects fill rows of 60, one unit apart in x and half a unit in y. The integer division
      // picks the row before the cast: i = 125 gives column 5, row 2, so the offset is (5, 1).
      g->transform().SetPosition({c.x + static_cast<float>(i % 60), c.y + static_cast<float>(i / 60) * 0.5f, 0});
      server.Spawn(g);
    }
    for (int i = 0; i < connections; ++i) {
      links.push_back(transport->CreateClient());
      links.back()->Connect("server", 7777);
    }
    world->Step(1.0 / 60);
    world->Step(1.0 / 60);
    // The first sweep tracks every computer ship.
    logger->Sweep(world->time().unscaledTime);
  }
  test::TempDir dir;
  std::shared_ptr<net::MemoryTransport> transport =
      std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  std::vector<std::unique_ptr<net::ClientTransport>> links;
  // Not owned: it points at a component in the world and is valid only while that world lives.
  ServerLogger* logger = nullptr;
};

// The world is built outside the timed loop, so its setup cost stays out of the measured time.
void BM_LoggerFrame1200TrackedNpcs(benchmark::State& state) {
  LoggerWorld w(1200, 0, 0);
  if (w.logger->tracked.size() != 1200) state.SkipWithError("the computer ships are not tracked");
  // Within the window: the frame's own work, never the sweep.
  const double now = w.logger->windowStart;
  // Read after setup, so allocations made while building the world are not counted.
  const int64_t before = bench::AllocationCount();
  for (auto _ : state) w.logger->FrameTick(now, 16.0);
  // Divided as doubles so that rare allocations still show: 1 in 1000 frames reports 0.001, not 0.
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoggerFrame1200TrackedNpcs)->Unit(benchmark::kMicrosecond);

void BM_LoggerSweep5000Spawned1000Connections(benchmark::State& state) {
  LoggerWorld w(4000, 1000, 1000);
  if (net::NetworkServer::For(*w.world).connections().size() != 1000) state.SkipWithError("not every link connected");
  // The world is not stepped between iterations, so each sweep gets the same time. The constructor
  // has already run the first sweep, which leaves repeat sweeps to be measured.
  for (auto _ : state) benchmark::DoNotOptimize(w.logger->Sweep(w.world->time().unscaledTime));
}
BENCHMARK(BM_LoggerSweep5000Spawned1000Connections)->Unit(benchmark::kMillisecond);

}  // namespace
