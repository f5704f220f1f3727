// The owning client's local route: the lattice route builder with the client's budget of
// 12152 expanded nodes over map 1/1 (four islands), from a ship position to a clicked
// point, for a fixed table of clicks across the map. Reports the time per route (p50, p99),
// how many clicks the client reached itself and the expansions per route; once on the
// filled field, once on a fresh field whose cells the search probes as it goes (a client's
// first clicks on a map).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Random.h"
#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "physics/LayerMask.h"
#include "physics/PhysicsScene.h"
#include "support/Percentiles.h"

namespace {

using tdw::IsoSeaGrid;
using tdw::engine::Vec2;

struct Clicks {
  std::unique_ptr<tdw::engine::World> world;
  IsoSeaGrid::Field* field = nullptr;
  tdw::MapBox bounds;
  std::vector<std::pair<Vec2, Vec2>> pairs;
  Clicks() {
    tdw::engine::WorldOptions o;
    o.name = "client";
    world = std::make_unique<tdw::engine::World>(std::move(o));
    tdw::engine::World::Scope scope(*world);
    tdw::EnsureWorldMaps(*world);
    world->Step(0.016);
    bounds = tdw::MapGridLayout::Instance()->GetMapBounds(1, 1);
    // The field the mover asks for: ship radius 0.55, the land layer.
    field = &IsoSeaGrid::GetField(*world, bounds, 0.55f, tdw::physics::LayerMask::GetMask({"Island"}));
    field->PrewarmStep(1 << 30);
    tdw::engine::Random random(777);
    const Vec2 lo = bounds.min().xy(), size = bounds.max().xy() - lo;
    while (pairs.size() < 400) {
      const Vec2 a = lo + Vec2{random.Range(2.0f, size.x - 2), random.Range(2.0f, size.y - 2)};
      const Vec2 b = lo + Vec2{random.Range(2.0f, size.x - 2), random.Range(2.0f, size.y - 2)};
      if (tdw::WorldBlocker::IsBlocked(a) || tdw::WorldBlocker::IsBlocked(b)) continue;
      pairs.emplace_back(IsoSeaGrid::Snap(a), b);
    }
  }
};

Clicks& Table() {
  static Clicks c;
  return c;
}

void BM_ClientBuildRouteAcrossMap(benchmark::State& state) {
  Clicks& c = Table();
  tdw::engine::World::Scope scope(*c.world);
  std::vector<Vec2> out;
  out.reserve(64);
  std::vector<double> us;
  us.reserve(1 << 16);
  size_t next = 0;
  int64_t reachedCount = 0, routes = 0;
  const int64_t expansionsBefore = c.field->expansions;
  for (auto _ : state) {
    const auto& [from, to] = c.pairs[next];
    next = (next + 1) % c.pairs.size();
    bool reached = false;
    const auto t0 = std::chrono::steady_clock::now();
    IsoSeaGrid::BuildRoute(*c.field, from, nullptr, to, IsoSeaGrid::ClientBudget, out, reached);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    reachedCount += reached ? 1 : 0;
    ++routes;
    benchmark::DoNotOptimize(out.data());
  }
  tdw::bench::Percentiles(state, us);
  if (routes > 0) {
    state.counters["reached_pct"] = 100.0 * static_cast<double>(reachedCount) / static_cast<double>(routes);
    state.counters["expansions"] =
        static_cast<double>(c.field->expansions - expansionsBefore) / static_cast<double>(routes);
  }
}
BENCHMARK(BM_ClientBuildRouteAcrossMap)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ClientBuildRouteColdField(benchmark::State& state) {
  Clicks& c = Table();
  tdw::engine::World::Scope scope(*c.world);
  auto* physics = &tdw::physics::PhysicsScene::Of(*c.world);
  const int mask = tdw::physics::LayerMask::GetMask({"Island"});
  std::vector<Vec2> out;
  out.reserve(64);
  std::vector<double> us;
  size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto field = IsoSeaGrid::MakeField(c.bounds, [physics, mask](Vec2 p) { return physics->CheckCircle(p, 0.55f, mask); });
    const auto& [from, to] = c.pairs[next];
    next = (next + 1) % c.pairs.size();
    state.ResumeTiming();
    bool reached = false;
    const auto t0 = std::chrono::steady_clock::now();
    IsoSeaGrid::BuildRoute(*field, from, nullptr, to, IsoSeaGrid::ClientBudget, out, reached);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  tdw::bench::Percentiles(state, us);
}
BENCHMARK(BM_ClientBuildRouteColdField)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
