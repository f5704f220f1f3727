// The shots on a client: writing and reading one combat visual message beside copying its
// bytes, and one client frame with 40 broadsides in flight (320 pooled projectiles), 100
// damage numbers rising and 200 ships carrying their effect objects, a quarter of them
// burning. The frame is the client world's whole step; allocations per frame are reported
// after a warm-up that brings the pools to their working size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/World.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/data/AmmoDatabase.h"
#include "game/common/GameMessages.h"
#include "net/NetworkReader.h"
#include "net/NetworkWriter.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::Vec3;
using tdw::engine::World;

const tdw::CombatFxMessage kMessage{1, {12.5f, -3.25f, 0}, 4711, {16, -1, 0}, "chain_stream", 1.5f, 3, 1, 2288};

void BM_CombatFxMessageWrite(benchmark::State& state) {
  tdw::net::NetworkWriter w;
  for (auto _ : state) {
    w.Reset();
    tdw::net::Write(w, kMessage);
    benchmark::DoNotOptimize(w.data().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.data().size()));
}
BENCHMARK(BM_CombatFxMessageWrite);

void BM_CombatFxMessageRead(benchmark::State& state) {
  tdw::net::NetworkWriter w;
  tdw::net::Write(w, kMessage);
  const std::vector<uint8_t> bytes(w.data().begin(), w.data().end());
  tdw::CombatFxMessage m{};
  for (auto _ : state) {
    tdw::net::NetworkReader r(bytes);
    tdw::net::Read(r, m);
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CombatFxMessageRead);

// The floor both are compared against: copying the message's bytes.
void BM_CombatFxMessageCopyBytes(benchmark::State& state) {
  tdw::net::NetworkWriter w;
  tdw::net::Write(w, kMessage);
  const std::vector<uint8_t> bytes(w.data().begin(), w.data().end());
  std::vector<uint8_t> out(bytes.size());
  for (auto _ : state) {
    std::memcpy(out.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CombatFxMessageCopyBytes);

constexpr float kDt = 1.0f / 60;
constexpr float kFlight = 1.5f;
constexpr int kBroadsides = 40;
constexpr int kPopups = 100;
constexpr float kPopupLife = 1.0f;

struct Battle {
  World w{{.name = "client", .noGraphics = true}};
  tdw::CombatVisualSpawner* spawner = nullptr;
  tdw::DamagePopupSpawner* popups = nullptr;
  float broadsideDebt = 0, popupDebt = 0;
  int turn = 0;

  Battle() {
    World::Scope s(w);
    tdw::AmmoDefinition ball;
    ball.ammoId = "ball";
    tdw::AmmoDatabase::Install(w, tdw::AmmoDatabase::FromDefinitions({ball}));
    spawner = w.CreateObject("CombatVisualSpawner")->AddComponent<tdw::CombatVisualSpawner>();
    popups = w.CreateObject("DamagePopupSpawner")->AddComponent<tdw::DamagePopupSpawner>();
    for (int i = 0; i < 200; ++i) {
      auto* ship = w.CreateObject("Ship");
      ship->transform().SetPosition({static_cast<float>(i % 20) * 1.5f, static_cast<float>(i / 20) * 1.5f, 0});
      tdw::ShipEffects::Dress(w, *ship);
      if (i % 4 == 0) ship->GetComponentInChildren<tdw::ShipFireEffect>(true)->UpdateFireState(0.4f);
    }
  }
  // One frame: new broadsides and numbers at the rates that keep 40 and 100 alive.
  void Frame() {
    World::Scope s(w);
    broadsideDebt += kDt * kBroadsides / kFlight;
    while (broadsideDebt >= 1) {
      broadsideDebt -= 1;
      const float x = static_cast<float>(turn % 20) * 1.5f, y = static_cast<float>(turn % 10) * 1.5f;
      spawner->ClientPlayPlayerBroadside({x, y, 0}, 0, {x + 5, y + 1, 0}, "ball", kFlight, 3, 1, 0);
      ++turn;
    }
    popupDebt += kDt * kPopups / kPopupLife;
    while (popupDebt >= 1) {
      popupDebt -= 1;
      popups->Spawn({static_cast<float>(turn % 30), 2, 0}, 250 + turn % 900, turn % 3 == 0, false, turn % 5 == 0);
      ++turn;
    }
    w.Step(kDt);
  }
};

void BM_ClientFrame40BroadsidesAnd100Popups(benchmark::State& state) {
  static Battle* battle = nullptr;
  if (!battle) battle = new Battle();
  for (int i = 0; i < 600; ++i) battle->Frame();  // pools at their working size
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    battle->Frame();
    ++frames;
  }
  size_t flying = 0;
  {
    World::Scope s(battle->w);
    for (auto* p : battle->w.FindObjectsOfType<tdw::ProjectileVisual>(false)) flying += p->flying() ? 1 : 0;
  }
  state.counters["projectiles"] = static_cast<double>(flying);
  state.counters["allocs_per_frame"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_ClientFrame40BroadsidesAnd100Popups)->Unit(benchmark::kMicrosecond);

}  // namespace
