// The item effects' hot paths on a client. The scout labels' rescan: the local ship's rings
// among 1200 computer ships, 300 sea monsters and 200 other players, each frame a rescan of
// the scene (it runs once a second in the game) with the labels of those inside the widest
// ring. The counters report the entities seen, the labels shown and the allocations per frame
// after warm-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/World.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/ScoutHpLabels.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/player/PlayerStatsOnline.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::GameObject;
using tdw::engine::World;

struct ScoutScene {
  std::unique_ptr<World> world;
  tdw::ScoutHpLabels* labels = nullptr;

  ScoutScene() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    world = std::make_unique<World>(o);
    World::Scope s(*world);
    // Entities spread over a 120 x 120 sea around the ship.
    int n = 0;
    auto place = [&](GameObject* g) {
      const int i = n++;
      g->transform().localPosition = {static_cast<float>((i * 37) % 120) - 60, static_cast<float>((i * 53) % 120) - 60, 0};
    };
    for (int i = 0; i < 1200; ++i) {
      GameObject* g = world->CreateObject("Npc");
      g->AddComponent<tdw::NpcIdentityOnline>()->currentHp = 1000 + i;
      place(g);
    }
    for (int i = 0; i < 300; ++i) {
      GameObject* g = world->CreateObject("Monster");
      g->AddComponent<tdw::MonsterIdentityOnline>()->currentHp = 5000 + i;
      place(g);
    }
    for (int i = 0; i < 200; ++i) {
      GameObject* g = world->CreateObject("Player");
      g->AddComponent<tdw::PlayerStatsOnline>();
      place(g);
    }
    GameObject* own = world->CreateObject("Own");
    own->AddComponent<tdw::PlayerStatsOnline>();
    own->AddComponent<tdw::PlayerItemInventoryOnline>()->scoutEndTime = 1e12;
    own->AddComponent<tdw::PlayerBoardingOnline>()->boardingRange = 18;
    own->AddComponent<tdw::ScoutRangeRings>();
    labels = own->AddComponent<tdw::ScoutHpLabels>();
  }
};

void BM_ScoutLabelsRescan(benchmark::State& state) {
  ScoutScene scene;
  World::Scope s(*scene.world);
  // Each step covers the rescan interval, so every frame rescans.
  const double dt = tdw::ScoutHpLabels::RescanInterval;
  for (int i = 0; i < 5; ++i) scene.world->Step(dt);
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    scene.world->Step(dt);
    const auto t1 = std::chrono::steady_clock::now();
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double f = frames ? static_cast<double>(frames) : 1.0;
  state.counters["entities"] = static_cast<double>(scene.labels->TargetCount());
  state.counters["labels"] = static_cast<double>(scene.labels->ShownCount());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / f;
}
BENCHMARK(BM_ScoutLabelsRescan)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
