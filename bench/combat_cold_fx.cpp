// The shooter's and the cold's visuals on a client at their budgets: every frame 24 muzzle
// flashes into the shared fire (300) and smoke (240) systems, two flame breaths of up to 110
// flames each, 120 winter-light sparkles into their 1500-particle emitter and 20 frost bursts
// over ships. The frame is the client world's step plus the particle simulation a graphics
// device would run; allocations per frame are reported after a warm-up. Beside it, the
// computer-ship sprite controller's cost on a world without graphics, where the dedicated
// server runs it unseen.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/World.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/view/FrostSnowflakeFx.h"
#include "game/combat/view/MuzzleFlashFx.h"
#include "game/combat/view/WinterLightSparkleFx.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::Vec3;
using tdw::engine::World;

constexpr float kDt = 1.0f / 60;

struct ColdBattle {
  World w{{.name = "client", .noGraphics = true}};
  std::vector<tdw::engine::GameObject*> ships;
  std::vector<tdw::engine::GameObject*> drakes;
  tdw::engine::Handle<tdw::FlameBreathFx> breaths[2];
  float burstDebt = 0;
  int turn = 0;

  ColdBattle() {
    World::Scope s(w);
    for (int i = 0; i < 20; ++i) {
      auto* ship = w.CreateObject("Ship");
      ship->transform().SetPosition({static_cast<float>(i % 5) * 2.0f, static_cast<float>(i / 5) * 2.0f, 0});
      ship->AddComponent<tdw::render::SpriteRenderer>();
      ships.push_back(ship);
    }
    for (int i = 0; i < 2; ++i) {
      auto* drake = w.CreateObject("Drake");
      drake->transform().SetPosition({-4, static_cast<float>(i) * 3, 0});
      drake->AddComponent<tdw::render::SpriteRenderer>();
      drake->AddComponent<tdw::FlameBreathSource>();
      drakes.push_back(drake);
    }
  }
  void Simulate(tdw::render::ParticleSystem* ps) {
    if (ps) ps->Simulate(kDt);
  }
  void Frame() {
    World::Scope s(w);
    for (int i = 0; i < 24; ++i) {
      const float x = static_cast<float>((turn + i) % 10);
      tdw::MuzzleFlashFx::Spawn({x, 1, 0}, {1, 0.2f}, 0.5f, i % 2 == 1);
    }
    for (int k = 0; k < 2; ++k)
      if (!breaths[k].Get() || !breaths[k]->live())
        breaths[k] = tdw::FlameBreathFx::Play(drakes[static_cast<size_t>(k)], 0, {4, static_cast<float>(k) * 3, 0}, 3, nullptr);
    // 60 steps of 0.22 units, two sparkles each: the frame's 120.
    for (int i = 0; i < 60; ++i) {
      const float x = static_cast<float>(i % 30) * 0.2f;
      tdw::WinterLightSparkleFx::Trail({x, 4, 0}, {x + 0.45f, 4, 0});
    }
    // New bursts at the rate that keeps 20 alive (each lives 2.0 to 2.2 s).
    burstDebt += kDt * 20 / 2.1f;
    while (burstDebt >= 1) {
      burstDebt -= 1;
      tdw::FrostSnowflakeFx::Play(ships[static_cast<size_t>(turn % 20)], nullptr);
    }
    ++turn;
    w.Step(kDt);
    Simulate(tdw::MuzzleFlashFx::Fire(w));
    Simulate(tdw::MuzzleFlashFx::Smoke(w));
    Simulate(tdw::WinterLightSparkleFx::System(w));
  }
};

void BM_ClientFrameFlashesBreathsSparklesAndFrost(benchmark::State& state) {
  static ColdBattle* battle = nullptr;
  if (!battle) battle = new ColdBattle();
  for (int i = 0; i < 600; ++i) battle->Frame();  // pools and breaths at their working size
  const int64_t before = tdw::bench::ThreadAllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    battle->Frame();
    ++frames;
  }
  World::Scope s(battle->w);
  state.counters["fire"] = tdw::MuzzleFlashFx::Fire(battle->w)->particleCount();
  state.counters["smoke"] = tdw::MuzzleFlashFx::Smoke(battle->w)->particleCount();
  state.counters["sparkles"] = tdw::WinterLightSparkleFx::System(battle->w)->particleCount();
  size_t flames = 0;
  for (auto& b : battle->breaths)
    if (auto* fx = b.Get(); fx && fx->live()) flames += fx->flames().size();
  state.counters["flames"] = static_cast<double>(flames);
  state.counters["frost_bursts"] = tdw::FrostSnowflakeFx::RunningBursts();
  state.counters["allocs_per_frame"] =
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_ClientFrameFlashesBreathsSparklesAndFrost)->Unit(benchmark::kMicrosecond);

// 200 computer ships animating their facing sets on a world without graphics.
void BM_NpcSpriteControllerHeadless(benchmark::State& state) {
  static World* w = nullptr;
  if (!w) {
    w = new World({.name = "server", .noGraphics = true});
    World::Scope s(*w);
    std::vector<std::shared_ptr<tdw::render::Sprite>> frames;
    for (int i = 0; i < 3; ++i)
      frames.push_back(tdw::render::Sprite::Create(tdw::render::Texture::Create(4, 4), tdw::render::Rect{0, 0, 4, 4}));
    for (int i = 0; i < 200; ++i) {
      auto* ship = w->CreateObject("Npc");
      ship->AddComponent<tdw::render::SpriteRenderer>();
      auto* anim = ship->AddComponent<tdw::NpcAnimatedSpriteController>();
      anim->topRightFrames = anim->topLeftFrames = anim->bottomRightFrames = anim->bottomLeftFrames = frames;
      anim->animFps = 6;
    }
    for (int i = 0; i < 60; ++i) w->Step(kDt);
  }
  World::Scope s(*w);
  for (auto _ : state) w->Step(kDt);
  state.counters["ships"] = 200;
}
BENCHMARK(BM_NpcSpriteControllerHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
