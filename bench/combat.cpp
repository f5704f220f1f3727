// Cannon combat on the server: 1000 ships of the real "Player" template auto-attacking in
// pairs, each with three cannon kinds (reloads of 2, 5 and 8 s). The attack loop and the full
// checks allocate nothing; only a group that fires allocates (its member list and its landing
// routine). Reports the attack work per frame, the allocations per frame and per salvo, and the
// cost of one salvo from fire to landing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/LoadoutTables.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Ship {
  tdw::engine::GameObject* go;
  tdw::PlayerCombatOnline* combat;
  tdw::PlayerAmmoInventoryOnline* ammo;
  tdw::PlayerStatsOnline* stats;
};

struct BenchWorld : tdw::bench::ServerBenchWorld {
  explicit BenchWorld(int ships) : ServerBenchWorld("combat", {}, tdw::engine::LogLevel::Error) {
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    tdw::EnsureLoadoutTables(*world);
    StartServer();
    for (int i = 0; i < ships; ++i) {
      auto* go = SpawnPlayer(false);
      const int acc = 5000 + i;
      go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = acc;
      go->GetComponent<tdw::PlayerLevelOnline>()->currentLevel = tdw::PlayerLevelOnline::NoviceMaxLevel + 1;
      auto* cannons = go->GetComponent<tdw::PlayerCannonInventoryOnline>();
      cannons->ServerSetAccountIdAndLoad(acc);
      for (const char* id : {"cannon_bronze", "cannon_steel", "cannon_long"}) {
        cannons->ServerAddCannonToDepot(id, 10);
        cannons->ServerEquipCannon(id, 10);
      }
      auto* stats = go->GetComponent<tdw::PlayerStatsOnline>();
      stats->maxHp = 2'000'000'000;  // nobody sinks during the run
      stats->currentHp = 2'000'000'000;
      auto* ammo = go->GetComponent<tdw::PlayerAmmoInventoryOnline>();
      ammo->ServerAddAmmo("ball", 100'000'000);
      go->GetComponent<tdw::MapLocationOnline>()->ServerSetMap(3, 1);
      // Pairs 6 units apart, pairs 40 units from each other.
      const int pair = i / 2;
      const float x = 100.0f + static_cast<float>(pair % 20) * 40.0f + static_cast<float>(i % 2) * 6.0f;
      const float y = 100.0f + static_cast<float>(pair / 20) * 40.0f;
      go->GetComponent<tdw::ShipMovement>()->ServerClearTargetPosition({x, y, 0});
      list.push_back({go, go->GetComponent<tdw::PlayerCombatOnline>(), ammo, stats});
    }
    for (int i = 0; i + 1 < ships; i += 2) {
      list[i].combat->ServerStartAutoAttack(list[i + 1].go, false);
      list[i + 1].combat->ServerStartAutoAttack(list[i].go, false);
    }
    for (int i = 0; i < 120; ++i) world->Step(kFrame);
    tdw::PlayerSaveUtility::FlushAllAndWait(15000);
  }
  int64_t RoundsLeft() const {
    int64_t n = 0;
    for (const Ship& s : list) n += s.ammo->GetAmmoAmount("ball");
    return n;
  }
  bool AllAttacking() const {
    for (const Ship& s : list)
      if (!s.combat->IsAutoAttacking()) return false;
    return true;
  }
  std::vector<Ship> list;
};

// The attack work of one server frame for 1000 ships: every ship's attack loop (the target
// check, the throttle, the range gate, the grouping and the salvos that are due), timed apart
// from the rest of the frame. The components' own updates are switched off so the loop runs
// here once per frame; the frame then runs for time, landings and movement.
void BM_AttackFrame1000Ships(benchmark::State& state) {
  BenchWorld w(1000);
  for (const Ship& s : w.list) s.combat->SetEnabled(false);
  double attackMs = 0;
  int64_t frames = 0, quietFrames = 0, quietAllocs = 0, salvoAllocs = 0, salvos = 0;
  for (auto _ : state) {
    const int64_t roundsBefore = w.RoundsLeft();
    const int64_t allocBefore = tdw::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (const Ship& s : w.list) s.combat->ServerAttackTick();
    attackMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const int64_t allocs = tdw::bench::ThreadAllocationCount() - allocBefore;
    const int64_t fired = (roundsBefore - w.RoundsLeft()) / 10;  // ten cannons per kind
    if (fired == 0) {
      ++quietFrames;
      quietAllocs += allocs;
    } else {
      salvos += fired;
      salvoAllocs += allocs;
    }
    ++frames;
    w.world->Step(kFrame);
  }
  state.counters["attack_ms_per_frame"] = attackMs / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["allocs_per_quiet_frame"] =
      static_cast<double>(quietAllocs) / static_cast<double>(std::max<int64_t>(1, quietFrames));
  state.counters["allocs_per_salvo"] = static_cast<double>(salvoAllocs) / static_cast<double>(std::max<int64_t>(1, salvos));
  state.counters["salvos"] = static_cast<double>(salvos);
  if (!w.AllAttacking()) state.SkipWithError("an attack stopped");
  if (quietAllocs != 0) state.SkipWithError("a frame without a salvo allocated");
}
BENCHMARK(BM_AttackFrame1000Ships)->Iterations(600)->Unit(benchmark::kMillisecond);

// Whole server frames of the same world, for scale.
void BM_ServerFrame1000ShipsAttacking(benchmark::State& state) {
  BenchWorld w(1000);
  for (auto _ : state) w.world->Step(kFrame);
  if (!w.AllAttacking()) state.SkipWithError("an attack stopped");
}
BENCHMARK(BM_ServerFrame1000ShipsAttacking)->Iterations(300)->Unit(benchmark::kMillisecond);

// One salvo from fire to landing: a pair of ships, the group made ready, fired, and the world
// stepped through the flight. The per-frame cost of the two idle ships is part of the figure.
void BM_OneSalvoFireToLanding(benchmark::State& state) {
  BenchWorld w(2);
  Ship& a = w.list[0];
  a.combat->ServerForceStopAttack();
  w.list[1].combat->ServerForceStopAttack();
  double fireUs = 0;
  int64_t n = 0;
  for (auto _ : state) {
    a.combat->nextFireTimePerCannon.clear();
    a.combat->nextFireTime = 0;
    const auto t0 = std::chrono::steady_clock::now();
    a.combat->ServerStartAutoAttack(w.list[1].go, false);
    fireUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    a.combat->ServerForceStopAttack();
    for (int f = 0; f < 92; ++f) w.world->Step(kFrame);
    ++n;
    if (!a.combat->pendingCannonReservations.empty()) state.SkipWithError("a salvo did not land");
  }
  state.counters["fire_us_three_groups"] = fireUs / static_cast<double>(std::max<int64_t>(1, n));
}
BENCHMARK(BM_OneSalvoFireToLanding)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
