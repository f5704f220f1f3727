// The square-grid route engine on an authored 132 x 132 map with islands: the fine grid's
// main-thread probing and its background derived maps (with the memory per grid), the route
// builder across the map's longest crossing for a player and a computer ship (p50, p99)
// beside the lattice's route builder over the same map, the allocations of a warm fine-grid
// search, and the prewarmer's main-thread cost per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "physics/PhysicsScene.h"
#include "support/CountingAllocator.h"
#include "util/Rounding.h"
#include "support/Percentiles.h"

namespace {

using tdw::SeaGridNav;
using tdw::SeaNavGrid;
using tdw::engine::Vec2;

constexpr float kRadius = 0.55f;

struct MapsWorld {
  std::unique_ptr<tdw::engine::World> world;
  tdw::MapBox bounds;
  int mask = 0;
  MapsWorld() {
    tdw::engine::WorldOptions o;
    o.batchMode = o.noGraphics = true;
    world = std::make_unique<tdw::engine::World>(std::move(o));
    tdw::engine::World::Scope scope(*world);
    tdw::EnsureWorldMaps(*world);
    world->Step(0.016);
    bounds = tdw::MapGridLayout::Instance()->GetMap(1, 1)->MapBounds();
    mask = tdw::WorldBlocker::LandMask();
  }
  tdw::physics::PhysicsScene& Scene() { return tdw::physics::PhysicsScene::Of(*world); }
  std::unique_ptr<SeaNavGrid> Probe() {
    int w = 0, h = 0;
    SeaNavGrid::SizeFor(bounds, w, h);
    return std::make_unique<SeaNavGrid>(bounds.center.xy() - bounds.extents.xy(), w, h, kRadius, mask, &Scene());
  }
  Vec2 From() const { return bounds.min().xy() + Vec2{1.5f, 1.5f}; }
  Vec2 To() const { return bounds.max().xy() - Vec2{1.5f, 1.5f}; }
};

MapsWorld& Maps() {
  static MapsWorld m;
  return m;
}

using tdw::bench::Percentiles;

void BM_FineGridProbeOneMap(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  int nodes = 0;
  for (auto _ : state) {
    auto g = m.Probe();
    nodes = g->NodeCount();
    benchmark::DoNotOptimize(g->state.data());
  }
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_FineGridProbeOneMap)->Unit(benchmark::kMillisecond);

// What a prewarm's background task does with a probed grid.
void BM_FineGridDerivedMaps(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto probed = m.Probe();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SeaNavGrid g(probed->Origin, probed->Width, probed->Height, kRadius, 0, nullptr);
    g.state = probed->state;
    state.ResumeTiming();
    g.BuildBasic();
    g.BuildAnyAngle();
    bytes = g.MemoryBytes();
    benchmark::DoNotOptimize(g.componentRoomy8.data());
  }
  state.counters["bytes_per_grid"] = static_cast<double>(bytes);
  state.counters["bytes_per_node"] = static_cast<double>(bytes) / static_cast<double>(probed->NodeCount());
}
BENCHMARK(BM_FineGridDerivedMaps)->Unit(benchmark::kMillisecond);

// The server's land test: a circle query remembered per point rounded to hundredths, fresh
// for every route.
struct MemoLand {
  tdw::physics::PhysicsScene* scene;
  int mask;
  std::unordered_map<uint64_t, bool> memo;
  SeaGridNav::PointTest Test() {
    return [this](Vec2 p) {
      const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(tdw::util::RoundToInt(p.x * 100.0f))) << 32) |
                           static_cast<uint32_t>(tdw::util::RoundToInt(p.y * 100.0f));
      auto [it, fresh] = memo.try_emplace(key, false);
      if (fresh) it->second = scene->CheckCircle(p, kRadius, mask);
      return it->second;
    };
  }
};

void BM_SeaGridRouteLongestCrossing(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  const bool player = state.range(0) == 1;
  auto grid = SeaNavGrid::Get(*m.world, m.bounds, kRadius, m.mask);
  std::vector<Vec2> out;
  std::vector<double> us;
  bool ok = false;
  for (auto _ : state) {
    MemoLand land{&m.Scene(), m.mask, {}};
    SeaGridNav::RouteRequest q;
    q.fromWorld = m.From();
    q.destination = m.To();
    q.isBlocked = land.Test();
    q.isSolid = [&m](Vec2 p) { return m.Scene().CheckPoint(p, m.mask); };
    q.searchBounds = m.bounds;
    q.fineGrid = [&grid] { return grid; };
    q.preferAnyAngle = player;
    auto t0 = std::chrono::steady_clock::now();
    ok = SeaGridNav::BuildRoute(q, out);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  Percentiles(state, us);
  state.counters["routed"] = ok ? 1 : 0;
  state.counters["corners"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SeaGridRouteLongestCrossing)->Arg(1)->Arg(0)->ArgNames({"player"})->Unit(benchmark::kMicrosecond);

// The lattice's route over the same map and crossing, for comparison.
void BM_IsoRouteSameCrossing(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto* scene = &m.Scene();
  const int mask = m.mask;
  auto f = tdw::IsoSeaGrid::MakeField(m.bounds, [scene, mask](Vec2 p) { return scene->CheckCircle(p, kRadius, mask); });
  f->PrewarmStep(1 << 30);
  std::vector<Vec2> out;
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bool reached = false;
    tdw::IsoSeaGrid::BuildRoute(*f, m.From(), nullptr, m.To(), tdw::IsoSeaGrid::ServerBudget, out, reached);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  Percentiles(state, us);
}
BENCHMARK(BM_IsoRouteSameCrossing)->Unit(benchmark::kMicrosecond);

// After the first search on the largest grid a fine-grid search allocates nothing.
void BM_FineSearchWarm(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto grid = SeaNavGrid::Get(*m.world, m.bounds, kRadius, m.mask);
  const int s = grid->PickNode(m.From(), nullptr, -1);
  const int g = grid->PickNode(m.To(), nullptr, grid->ParityOf(s));
  std::vector<int> nodes;
  nodes.reserve(8192);
  grid->FindPath(s, g, SeaGridNav::FineSearchBudget, nodes);  // grows the scratch once
  const int64_t before = tdw::bench::AllocationCount();
  int64_t searches = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid->FindPath(s, g, SeaGridNav::FineSearchBudget, nodes));
    ++searches;
  }
  state.counters["allocs_per_search"] =
      static_cast<double>(tdw::bench::AllocationCount() - before) / static_cast<double>(std::max<int64_t>(searches, 1));
  state.counters["path_nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_FineSearchWarm)->Unit(benchmark::kMicrosecond);

// One prewarmer frame on the main thread: probing one map's grid and starting its task.
void BM_PrewarmerFrame(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  for (auto _ : state) {
    state.PauseTiming();
    SeaNavGrid::ClearCache(*m.world);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SeaNavGrid::PrewarmAsync(*m.world, m.bounds, kRadius, m.mask, true));
    state.PauseTiming();
    SeaNavGrid::Get(*m.world, m.bounds, kRadius, m.mask);  // waits for the task
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrewarmerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
