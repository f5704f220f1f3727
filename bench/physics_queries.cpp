// Overlap queries and casts against a sea of a few thousand static colliders, the load of
// land tests and route checks on a full world map.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsScene.h"
#include "physics/PolygonCollider2D.h"

using namespace tdw;
using namespace tdw::physics;

namespace {

constexpr float kSide = 1000.0f;

// Member order matters: scene is bound from *world, so world has to be declared, and thus built,
// before it. Reordering the two would dereference a pointer that is not yet set.
struct Sea {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  PhysicsScene& scene = PhysicsScene::Of(*world);
  int land = 0;
  std::vector<Vec2> probes;

  explicit Sea(int colliders) {
    scene.layers().SetLayerName(8, "Island");
    land = scene.layers().GetMask({"Island"});
    engine::Random& rnd = world->random();
    for (int i = 0; i < colliders; ++i) {
      auto* g = world->CreateObject("island");
      g->layer = 8;
      g->transform().localPosition = {rnd.Range(0.0f, kSide), rnd.Range(0.0f, kSide), 0};
      g->transform().localEulerAngles.z = rnd.Range(0.0f, 360.0f);
      // The index picks the shape, so the kinds stay evenly mixed: 1000 colliders give 334 boxes,
      // 333 circles and 333 polygons.
      switch (i % 3) {
        case 0: g->AddComponent<BoxCollider2D>()->SetSize({rnd.Range(1.0f, 6.0f), rnd.Range(1.0f, 6.0f)}); break;
        case 1: g->AddComponent<CircleCollider2D>()->SetRadius(rnd.Range(0.5f, 3.0f)); break;
        default: {
          // A concave island outline.
          std::vector<Vec2> pts{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}};
          // The path is a U with a notch 2 wide and 3 deep, so a point such as (2, 3) lies inside
          // its bounding box but outside the shape.
          g->AddComponent<PolygonCollider2D>()->SetPath(0, pts);
        }
      }
    }
    for (int i = 0; i < 1024; ++i) probes.push_back({rnd.Range(0.0f, kSide), rnd.Range(0.0f, kSide)});
    // Synced here so that placing the colliders is not charged to the first timed pass.
    scene.SyncTransforms();
  }
  // The mask wraps the index only because there are exactly 1024 probes, a power of two: 1024
  // gives probe 0 again. Change both numbers together.
  Vec2 Probe(size_t i) const { return probes[i & 1023]; }
};

// Each size is built once and shared by all later runs, so a benchmark must leave its sea
// unchanged. The unique_ptr keeps returned references valid when the vector grows.
Sea& SeaOf(int n) {
  static std::vector<std::pair<int, std::unique_ptr<Sea>>> seas;
  for (auto& [k, s] : seas)
    if (k == n) return *s;
  seas.emplace_back(n, std::make_unique<Sea>(n));
  return *seas.back().second;
}

void BM_CheckPoint(benchmark::State& st) {
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(sea.scene.CheckPoint(sea.Probe(i++), sea.land));
}
void BM_OverlapPoint(benchmark::State& st) {
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(sea.scene.OverlapPoint(sea.Probe(i++), sea.land));
}
void BM_CheckCircle(benchmark::State& st) {
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(sea.scene.CheckCircle(sea.Probe(i++), 0.7f, sea.land));
}
void BM_OverlapCircleAll(benchmark::State& st) {
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(sea.scene.OverlapCircleAll(sea.Probe(i++), 5.0f, sea.land));
}
void BM_CheckBox16(benchmark::State& st) {
  // One block of the fine navigation grid: 16 nodes of 0.1825 plus the ship's margin.
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  // 16 nodes of 0.1825 span 2.92, which leaves 1.08 of the 4.0 for the margin.
  for (auto _ : st) benchmark::DoNotOptimize(sea.scene.CheckBox(sea.Probe(i++), {4.0f, 4.0f}, 0, sea.land));
}
void BM_CircleCast50(benchmark::State& st) {
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  size_t i = 0;
  for (auto _ : st) {
    Vec2 o = sea.Probe(i++);
    benchmark::DoNotOptimize(sea.scene.CircleCast(o, 0.5f, {1, 1}, 50, sea.land));
  }
}
void BM_SyncTransformsUnmoved(benchmark::State& st) {
  // The once-per-frame pass when nothing moved.
  Sea& sea = SeaOf(static_cast<int>(st.range(0)));
  // The constructor has already synced and no benchmark here moves an object, so every pass finds
  // the colliders where they were.
  for (auto _ : st) sea.scene.SyncTransforms();
}

}  // namespace

// The area stays 1000 by 1000, so going from 1000 to 4000 colliders quadruples the density, from
// one per 1000 square units to one per 250.
BENCHMARK(BM_CheckPoint)->Arg(1000)->Arg(4000);
BENCHMARK(BM_OverlapPoint)->Arg(1000)->Arg(4000);
BENCHMARK(BM_CheckCircle)->Arg(1000)->Arg(4000);
BENCHMARK(BM_OverlapCircleAll)->Arg(1000)->Arg(4000);
BENCHMARK(BM_CheckBox16)->Arg(1000)->Arg(4000);
BENCHMARK(BM_CircleCast50)->Arg(1000)->Arg(4000);
BENCHMARK(BM_SyncTransformsUnmoved)->Arg(1000)->Arg(4000);
