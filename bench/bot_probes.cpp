// The probes must not disturb what they measure: one observation sample over 200 other ships,
// one effect-probe scan over 5000 projectile visuals (the pool's list, no scene search), and
// a server frame of 1000 messages with and without a subscriber on the traffic tap.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/FxProbeBot.h"
#include "game/panels/bot/MoveObserveProbe.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkDiagnostics.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerClientPair.h"

namespace {

using tdw::engine::Vec3;
using tdw::engine::World;

// The parts of a ship the observation reads.
void RegisterShip(World& w) {
  w.RegisterPrefab("Ship", [](World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<tdw::net::NetworkIdentity>();
    g->AddComponent<tdw::PlayerStatsOnline>();
    g->AddComponent<tdw::ShipNetworkSync>();
    g->AddComponent<tdw::ShipMovement>();
    g->AddComponent<tdw::ShipRemoteFollower>();
    return g;
  });
}

void BM_ObservationSample200Ships(benchmark::State& state) {
  tdw::bench::ServerClientPair pair;
  pair.Start(RegisterShip, "Ship");
  pair.Step(10);
  {
    World::Scope s(pair.server);
    auto& server = tdw::net::NetworkServer::For(pair.server);
    for (int i = 0; i < 200; ++i)
      server.SpawnPrefab("Ship", nullptr, Vec3{static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
  }
  pair.Step(10);
  World::Scope scope(pair.client);
  std::vector<tdw::engine::GameObject*> ships;
  for (const auto& [id, identity] : tdw::net::NetworkClient::For(pair.client).spawned())
    if (!identity->isOwned()) ships.push_back(identity->Owner());
  if (ships.size() < 200) state.SkipWithError("the client does not show the 200 ships");
  auto* probe = pair.client.CreateObject("watcher")->AddComponent<tdw::MoveObserveProbe>();
  probe->BeginObservation();
  probe->Sample(1.0f / 60);  // every track made once
  float step = 0.01f;
  int64_t allocations = 0;
  for (auto _ : state) {
    step = -step;  // to and fro along a lattice line
    for (auto* g : ships) {
      const auto p = g->transform().position();
      g->transform().SetPosition({p.x + step, p.y + step, 0});
    }
    const int64_t before = tdw::bench::ThreadAllocationCount();
    probe->Sample(1.0f / 60);
    allocations += tdw::bench::ThreadAllocationCount() - before;
    if (probe->values().frameMs.size() >= tdw::MoveObserveProbe::FrameListReserve) {
      state.PauseTiming();
      probe->BeginObservation();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_sample"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(probe->players.movingFrames);
}
BENCHMARK(BM_ObservationSample200Ships);

void BM_EffectScan5000Projectiles(benchmark::State& state) {
  World world({.name = "bench", .noGraphics = true});
  World::Scope scope(world);
  auto* probe = world.CreateObject("[LoadTest]")->AddComponent<tdw::FxProbeBot>();
  for (int i = 0; i < 5000; ++i) tdw::ProjectileVisual::Rent({0, 0, 0});
  probe->ScanProjectiles();
  for (auto _ : state) probe->ScanProjectiles();
  benchmark::DoNotOptimize(probe->counts().projectileSpawnsSeen);
}
BENCHMARK(BM_EffectScan5000Projectiles);

}  // namespace

namespace tdw::bench {
struct TapNote {
  int32_t n = 0;
};
TDW_NET_MESSAGE(TapNote, n);
}  // namespace tdw::bench

namespace {

// One server frame that sends 1000 messages to the connected client; Arg(1): a subscriber
// listens on the tap. Without one the tap must cost nothing measurable.
void BM_ServerFrame1000Messages(benchmark::State& state) {
  tdw::bench::ServerClientPair pair;
  pair.Start(RegisterShip, "Ship");
  pair.Step(10);
  tdw::net::NetworkClient::For(pair.client).RegisterHandler<tdw::bench::TapNote>([](const tdw::bench::TapNote&) {});
  int64_t heard = 0;
  auto& tap = tdw::net::OutgoingDiagnostics::For(pair.server);
  const int token =
      state.range(0) == 1 ? tap.Subscribe([&heard](const tdw::net::OutgoingMessage& m) { heard += m.recipients; }) : 0;
  auto& server = tdw::net::NetworkServer::For(pair.server);
  for (auto _ : state) {
    {
      World::Scope s(pair.server);
      for (int i = 0; i < 1000; ++i) server.SendToAll(tdw::bench::TapNote{i});
    }
    pair.server.Step(1.0 / 60);
    state.PauseTiming();
    pair.client.Step(1.0 / 60);  // the client reads them, so nothing piles up
    state.ResumeTiming();
  }
  if (token) tap.Unsubscribe(token);
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_ServerFrame1000Messages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
