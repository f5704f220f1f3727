// The targeting's per-frame work on a client: the deselect rules and the hover test under the
// pointer, with 300 targets in view (each a marker and a collider on the target layer), and
// the wheel's sorted candidate list. The hover test must not allocate.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/TargetableEntity.h"
#include "game/maps/view/PlayerTargetingInput.h"
#include "physics/CircleCollider2D.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::engine::GameObject;

struct HoverWorld {
  tdw::engine::World world{{.name = "client", .noGraphics = true}};
  tdw::engine::World::Scope scope{world};
  tdw::PlayerTargeting* targeting = nullptr;
  tdw::PlayerTargetingInput* pointer = nullptr;
  tdw::render::Camera* cam = nullptr;

  HoverWorld() {
    tdw::render::Screen::Of(world).width = 1280;
    tdw::render::Screen::Of(world).height = 720;
    GameObject* ship = world.Instantiate("Player");
    targeting = ship->GetComponent<tdw::PlayerTargeting>();
    pointer = ship->GetComponent<tdw::PlayerTargetingInput>();
    auto* camObj = world.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 0, -10});
    cam = camObj->AddComponent<tdw::render::Camera>();
    cam->orthographicSize = 12;
    // 300 targets on a grid within sight, one under the pointer.
    for (int i = 0; i < 300; ++i) {
      auto* g = world.CreateObject("Target");
      g->transform().SetPosition({static_cast<float>(i % 20) - 9.5f, static_cast<float>(i / 20) - 7.0f, 0});
      auto* hit = world.CreateObject("Hit", g);
      hit->layer = tdw::TargetableEntity::Layer;
      hit->AddComponent<tdw::physics::CircleCollider2D>()->SetRadius(0.3f);
      g->AddComponent<tdw::TargetableEntity>();
    }
    world.Step(1.0 / 60);
    tdw::render::Input::Of(world).QueueMouseMove(cam->WorldToScreenPoint({0.5f, 0.0f, 0}));
    world.Step(1.0 / 60);
  }
};

void BM_TargetHoverFrame300(benchmark::State& state) {
  HoverWorld w;
  int64_t allocs = 0;
  int hovered = 0;
  w.pointer->GetTargetUnderMouse();
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    w.targeting->ApplyDeselectRules();
    w.pointer->UpdateHover();
    hovered += w.pointer->hoverTarget.Get() ? 1 : 0;
    allocs += tdw::bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(hovered);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TargetHoverFrame300)->Unit(benchmark::kMicrosecond);

void BM_TargetWheelList300(benchmark::State& state) {
  HoverWorld w;
  size_t n = 0;
  for (auto _ : state) n += w.pointer->GetVisibleTargetsSortedByDistance().size();
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_TargetWheelList300)->Unit(benchmark::kMicrosecond);

}  // namespace
