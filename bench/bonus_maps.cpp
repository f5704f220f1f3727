// Bonus-map runs on the dedicated server: 100 runs at once, each with a wave of five ships on
// its own private layer of the green map, steered by their brains over one minute of server
// frames (the ships sail, the owners stay afloat). The brains' work per frame is measured
// apart from the rest of the frame: each decides every 0.3 s and renews its path at most every
// 1.2 s. And the private-layer lookup with 998 layers of a map taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapNpcBrain.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/maps/ShipMovement.h"
#include "net/MemoryTransport.h"
#include "support/CountingAllocator.h"
#include "support/GameServerStart.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::BonusMapNpcBrain;
using tdw::PlayerBonusMapOnline;

constexpr int kRuns = 100;
constexpr int kShipsPerWave = 5;
constexpr double kFrame = 1.0 / 60;

struct RunsWorld : tdw::bench::ServerBenchWorld {
  RunsWorld() : ServerBenchWorld("bonus_maps", {}, tdw::engine::LogLevel::Error) {
    tdw::test::StartGameServer(*world, std::make_shared<tdw::net::MemoryTransport>(std::make_shared<tdw::net::MemoryNetwork>()));
    tdw::test::QuietSea(*world);
    world->Step(kFrame);
  }
  // Every owner on its own layer of the green map, its wave of five around it.
  void StartRuns() {
    const tdw::BonusMapDatabase* db = tdw::BonusMapDatabase::Load();
    const tdw::BonusMapDatabase::MapDef& green = *db->Get(0);
    tdw::BonusMapDatabase::Wave wave;
    wave.npcs = {{"NpcPirateBrig", kShipsPerWave}};
    for (int i = 0; i < kRuns; ++i) {
      auto* ship = SpawnPlayer(false);
      auto* bonus = ship->GetComponent<PlayerBonusMapOnline>();
      const int slot = PlayerBonusMapOnline::AllocateSlot(green.mapNumber);
      ship->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(green.mapNumber, slot);
      ship->transform().SetPosition(bonus->EntryPosition(green.mapNumber, slot));
      bonus->heldMapNumber = green.mapNumber;
      bonus->heldSlot = slot;
      bonus->runWave = 1;
      owners.push_back(ship);
      bonus->ServerSpawnWave(green, wave);
    }
    world->Step(kFrame);  // the brains start
    for (auto* brain : world->FindObjectsOfType<BonusMapNpcBrain>()) {
      brain->SetEnabled(false);  // the benchmark runs their frames itself
      brains.push_back(brain);
      movers.push_back(brain->GetComponent<tdw::ShipMovement>());
    }
  }
  void KeepOwnersAfloat() {
    for (auto* ship : owners) {
      auto* stats = ship->GetComponent<tdw::PlayerStatsOnline>();
      stats->currentHp = stats->maxHp.Value();
    }
  }
  std::vector<tdw::engine::GameObject*> owners;
  std::vector<BonusMapNpcBrain*> brains;
  std::vector<tdw::ShipMovement*> movers;
};

// One minute of frames: the rest of the server frame runs untimed, the brains' frame is timed.
void BM_WaveBrains100Runs500ShipsOneMinute(benchmark::State& state) {
  RunsWorld w;
  w.StartRuns();
  if (w.brains.size() != static_cast<size_t>(kRuns * kShipsPerWave)) state.SkipWithError("the waves were not spawned");
  int64_t decisions = 0, repaths = 0, stops = 0, allocs = 0, orderAllocs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.KeepOwnersAfloat();
    w.world->Step(kFrame);
    const double now = w.world->time().time;
    state.ResumeTiming();
    for (size_t i = 0; i < w.brains.size(); ++i) {
      BonusMapNpcBrain* brain = w.brains[i];
      const bool wasMoving = w.movers[i]->IsMoving();
      const int64_t at = tdw::bench::ThreadAllocationCount();
      const BonusMapNpcBrain::Thought t = brain->Think(now);
      const int64_t spent = tdw::bench::ThreadAllocationCount() - at;
      decisions += t != BonusMapNpcBrain::Thought::None;
      // Path and stop orders go out to the clients; the decision itself must not allocate.
      if (t == BonusMapNpcBrain::Thought::Repathed) {
        ++repaths;
        orderAllocs += spent;
      } else if (wasMoving && !w.movers[i]->IsMoving()) {
        ++stops;
        orderAllocs += spent;
      } else {
        allocs += spent;
      }
    }
    ++frames;
  }
  const double ships = static_cast<double>(w.brains.size());
  state.counters["decisions_per_ship_second"] = static_cast<double>(decisions) / ships / (static_cast<double>(frames) * kFrame);
  state.counters["repaths_per_ship_second"] = static_cast<double>(repaths) / ships / (static_cast<double>(frames) * kFrame);
  state.counters["stops_per_ship_second"] = static_cast<double>(stops) / ships / (static_cast<double>(frames) * kFrame);
  state.counters["allocs_per_order"] =
      static_cast<double>(orderAllocs) / static_cast<double>(std::max<int64_t>(1, repaths + stops));
  state.counters["allocs_in_decisions"] = static_cast<double>(allocs);
  if (allocs != 0) state.SkipWithError("a decision allocated");
}
BENCHMARK(BM_WaveBrains100Runs500ShipsOneMinute)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// The whole server frame with the 100 runs, for scale.
void BM_ServerFrame100Runs(benchmark::State& state) {
  RunsWorld w;
  w.StartRuns();
  for (auto* brain : w.brains) brain->SetEnabled(true);
  for (auto _ : state) {
    state.PauseTiming();
    w.KeepOwnersAfloat();
    state.ResumeTiming();
    w.world->Step(kFrame);
  }
}
BENCHMARK(BM_ServerFrame100Runs)->Iterations(600)->Unit(benchmark::kMillisecond);

// The lowest free layer of a map whose layers 1..998 are taken.
void BM_AllocateSlotWith998Taken(benchmark::State& state) {
  RunsWorld w;
  auto& used = w.world->Service<tdw::BonusMapSlots>().usedSlots[21];
  for (int s = 1; s <= tdw::MapRulesOnline::BonusMapMaxSlots - 1; ++s) used.insert(s);
  for (auto _ : state) {
    const int slot = PlayerBonusMapOnline::AllocateSlot(21);
    if (slot != tdw::MapRulesOnline::BonusMapMaxSlots) state.SkipWithError("not the one free layer");
    PlayerBonusMapOnline::FreeSlot(21, slot);
  }
}
BENCHMARK(BM_AllocateSlotWith998Taken)->Unit(benchmark::kMicrosecond);

}  // namespace
