// One client frame at sea: the own predicted ship and 200 other players' ships on one map,
// each with its remote follower, hull sprite facing, distance fade and wake in the 3D look.
// The frame is the client world's whole step (network receive, every component, the wake's
// particles); the server's step runs outside the timing. Reports allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "game/maps/view/ShipHullSprites.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/maps/view/ShipWake.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/SeaVisualMode.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "render/SpriteRenderer.h"

#include "support/CountingAllocator.h"
#include "support/SailingShips.h"
#include "support/ServerClientPair.h"

namespace {

using tdw::engine::Vec2;
using tdw::engine::Vec3;
using tdw::engine::World;

constexpr double kDt = 1.0 / 60;

// The ship part of the player object, as every client sees it.
void RegisterShip(World& w) {
  w.RegisterPrefab("Ship", [](World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<tdw::net::NetworkIdentity>();
    g->AddComponent<tdw::PlayerStatsOnline>();
    g->AddComponent<tdw::ShipNetworkSync>();
    g->AddComponent<tdw::ShipMovementInput>();
    g->AddComponent<tdw::ShipMovement>();
    g->AddComponent<tdw::ShipLocalPrediction>();
    g->AddComponent<tdw::ShipRemoteFollower>();
    world.CreateObject("Hull", g)->AddComponent<tdw::render::SpriteRenderer>();
    tdw::ShipHullSprites::Dress(*g->AddComponent<tdw::ShipSpriteController>(), world);
    g->AddComponent<tdw::ShipDistanceFade>();
    return g;
  });
}

struct Sea : tdw::bench::ServerClientPair {
  tdw::bench::SailingShips others;
  Vec2 ownHome;
  bool ownOutward = false;
  tdw::engine::GameObject* ownShip = nullptr;
  int turn = 0;

  explicit Sea(int count) {
    tdw::SeaVisualMode::Set3DIn(client, true);
    Start(RegisterShip, "Ship");
    Step(10);
    others.Spawn(server, "Ship", count);
    Step(10);
    auto* lp = tdw::net::NetworkClient::For(client).localPlayer();
    ownShip = lp ? lp->Owner() : nullptr;
    if (ownShip) ownHome = ownShip->transform().position().xy();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      ServerStep();
      client.Step(kDt);
    }
  }
  // Keeps every ship under way, so the crowd stays where it is for as long as the benchmark runs.
  void ServerStep() {
    others.Sail(server, [](size_t i) -> std::optional<Vec2> {
      return Vec2{(i % 2 == 0) ? 6.0f : -6.0f, (i % 3 == 0) ? 2.5f : -1.5f};
    });
    server.Step(kDt);
    if (ownShip) {
      World::Scope s(client);
      auto* mover = ownShip->GetComponent<tdw::ShipMovement>();
      if (!mover->IsMoving() && !ownShip->GetComponent<tdw::ShipNetworkSync>()->IsMoving() && ++turn > 30) {
        turn = 0;
        ownOutward = !ownOutward;
        const Vec2 to = ownOutward ? ownHome + Vec2{4, 1} : ownHome;
        ownShip->GetComponent<tdw::ShipMovementInput>()->SendMoveCommand(Vec3{to.x, to.y, 0});
      }
    }
  }
};

void BM_ClientFrameOwnShipAnd200Others(benchmark::State& state) {
  static Sea* sea = nullptr;
  if (!sea) sea = new Sea(200);
  sea->Step(600);  // warm-up: routes built, trails and particle buffers at their working size
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    sea->ServerStep();
    const int64_t before = tdw::bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    sea->client.Step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    allocs += tdw::bench::AllocationCount() - before;
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  int moving = 0, shown = 0;
  for (const auto& [id, identity] : tdw::net::NetworkClient::For(sea->client).spawned()) {
    auto* g = identity->Owner();
    if (g->GetComponent<tdw::ShipNetworkSync>()->IsMoving()) ++moving;
    if (g->GetComponent<tdw::ShipDistanceFade>()->CurrentDistanceFadeAlpha() > 0) ++shown;
  }
  auto* ps = tdw::ShipWake::SharedSystem(sea->client);
  state.counters["ships"] = static_cast<double>(tdw::net::NetworkClient::For(sea->client).spawned().size());
  state.counters["moving"] = moving;
  state.counters["not_faded"] = shown;
  state.counters["particles"] = ps ? ps->particleCount() : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ClientFrameOwnShipAnd200Others)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
