// Lattice routes on an authored map with islands: filling one map's obstacle field (and
// reading it back from the text a restarted server keeps), the
// route builder across the map's longest crossing and for a typical click of 10 to 20 units
// (p50 and p99 per route), and a plain textbook A* over the same field as the yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "game/maps/IsoFieldStore.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "physics/PhysicsScene.h"
#include "support/Percentiles.h"

namespace {

using tdw::IsoNode;
using tdw::IsoSeaGrid;
using tdw::engine::Vec2;

// Times route finding and ship movement inside one shared headless world. Maps() builds that world
// once, and Field() makes an obstacle field whose cells are probed against its physics scene. The
// route benchmarks fill their field with PrewarmStep before the loop starts, so a search does not
// pay for the probes. Each benchmark opens a World::Scope on the shared world before it works with
// it. Whole-route benchmarks also time every call themselves, because Percentiles needs single
// samples and the library reports only totals. The remaining benchmarks step 1000 networked ships
// and time the stages of one route.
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
  std::unique_ptr<IsoSeaGrid::Field> Field() {
    auto* scene = &tdw::physics::PhysicsScene::Of(*world);
    int m = mask;
    // The probe keeps a raw pointer to the physics scene, so a field must not outlive the world.
    // The radius 0.55f appears again in the FieldKey and DigestOf calls below; change them
    // together, or the key and digest describe a different field from the one probed here.
    return IsoSeaGrid::MakeField(bounds, [scene, m](Vec2 p) { return scene->CheckCircle(p, 0.55f, m); });
  }
  Vec2 From() const { return bounds.min().xy() + Vec2{1.5f, 1.5f}; }
  Vec2 To() const { return bounds.max().xy() - Vec2{1.5f, 1.5f}; }
  // A fully probed field and the nodes of the longest crossing, corner to corner.
  struct Crossing {
    std::unique_ptr<IsoSeaGrid::Field> field;
    IsoNode start, goal;
  };
  Crossing LongestCrossing() {
    Crossing c{Field(), {}, {}};
    // The limit of 1 << 30, about a billion, lets a single call fill the whole field.
    c.field->PrewarmStep(1 << 30);
    // The corner points may lie on land, so each end is moved to a free node before a search uses
    // it.
    IsoSeaGrid::NearestFreeNode(*c.field, From(), 18, c.start);
    IsoSeaGrid::NearestFreeNode(*c.field, To(), 23, c.goal);
    return c;
  }
};

MapsWorld& Maps() {
  // Built on the first call and kept until the program ends. Whatever a benchmark adds to this
  // world, such as the ships of BM_MovementTick1000Ships, is still there for the benchmarks that
  // run after it.
  static MapsWorld m;
  return m;
}

using tdw::bench::Percentiles;

void BM_FieldFillOneMap(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  for (auto _ : state) {
    // A new field per iteration, since filling one that is already probed would not measure the
    // probing.
    auto f = m.Field();
    f->PrewarmStep(1 << 30);
    benchmark::DoNotOptimize(f->cells.data());
  }
}
BENCHMARK(BM_FieldFillOneMap)->Unit(benchmark::kMillisecond);

// What a restarted server does instead: the same field read back from its kept text (the
// digest of the map's colliders taken as the prewarm takes it), and the text made.
void BM_FieldReadKeptOneMap(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  // This filled field serves only as the source of the text; the loop decodes into fresh fields.
  auto warm = m.Field();
  warm->PrewarmStep(1 << 30);
  const std::string key = IsoSeaGrid::FieldKey(m.bounds, 0.55f, m.mask);
  const auto digest = tdw::IsoFieldStore::DigestOf(*m.world, m.bounds, 0.55f, m.mask);
  const std::string text = tdw::IsoFieldStore::Encode(*warm, key, digest);
  for (auto _ : state) {
    auto f = m.Field();
    const auto d = tdw::IsoFieldStore::DigestOf(*m.world, m.bounds, 0.55f, m.mask);
    // A rejected text marks the run as failed, so that a quick refusal cannot pass for a fast
    // read.
    if (tdw::IsoFieldStore::Decode(text, key, d, *f) != tdw::IsoFieldStore::Result::Loaded) state.SkipWithError("not read");
    benchmark::DoNotOptimize(f->cells.data());
  }
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_FieldReadKeptOneMap)->Unit(benchmark::kMillisecond);

void BM_FieldKeepOneMap(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto warm = m.Field();
  warm->PrewarmStep(1 << 30);
  const std::string key = IsoSeaGrid::FieldKey(m.bounds, 0.55f, m.mask);
  // The digest is a fixed pair here because the text is never read back, which leaves the cost of
  // DigestOf out of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(tdw::IsoFieldStore::Encode(*warm, key, {1, 2}));
}
BENCHMARK(BM_FieldKeepOneMap)->Unit(benchmark::kMillisecond);

void BM_BuildRouteLongestCrossing(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto f = m.Field();
  f->PrewarmStep(1 << 30);
  std::vector<Vec2> out;
  // Room for 64 points up front keeps the growth of the list out of the first samples.
  out.reserve(64);
  std::vector<double> us;
  // The field adds up expansions over all routes, so the count starts from zero here and is
  // divided by the number of samples at the end to give the mean per route.
  f->expansions = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bool reached = false;
    IsoSeaGrid::BuildRoute(*f, m.From(), nullptr, m.To(), IsoSeaGrid::ServerBudget, out, reached);
    // The elapsed time is worked out before push_back runs, so a reallocation of the sample list
    // does not enter the sample, though it does enter the library's own timing.
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  Percentiles(state, us);
  state.counters["expansions"] = static_cast<double>(f->expansions) / static_cast<double>(us.size());
}
BENCHMARK(BM_BuildRouteLongestCrossing)->Unit(benchmark::kMicrosecond);

// A typical click: 10 to 20 units from the ship to a water point of the same map, over a
// fully probed field (the server prewarms its fields). The same fixed set of pairs each run.
struct Clicks {
  std::unique_ptr<IsoSeaGrid::Field> field;
  std::vector<std::pair<Vec2, Vec2>> pairs;
};
Clicks& TypicalClicks() {
  // Runs once, on the first call. It calls Maps() inside, so the world is finished before this
  // static is and is destroyed after it, which keeps the field's scene pointer valid to the end.
  static Clicks c = [] {
    MapsWorld& m = Maps();
    Clicks k{m.Field(), {}};
    k.field->PrewarmStep(1 << 30);
    // The seed fixes the generator's sequence, but the standard leaves the distributions'
    // arithmetic to the library, so the pairs may differ between standard libraries.
    std::mt19937 rng(20260506u);
    const Vec2 lo = m.bounds.min().xy(), hi = m.bounds.max().xy();
    std::uniform_real_distribution<float> x(lo.x + 2, hi.x - 2), y(lo.y + 2, hi.y - 2), a(0, 6.2831853f), d(10, 20);
    // Draws are repeated until 256 pairs pass. With from at lo.x + 2, an angle of pi and a
    // distance of 10, to.x is lo.x - 8, which is below lo.x + 1, so the pair is dropped. Both ends
    // must be on free nodes, but nothing here checks that a route joins them.
    while (k.pairs.size() < 256) {
      const Vec2 from{x(rng), y(rng)};
      const float angle = a(rng), dist = d(rng);
      const Vec2 to{from.x + std::cos(angle) * dist, from.y + std::sin(angle) * dist};
      if (to.x < lo.x + 1 || to.y < lo.y + 1 || to.x > hi.x - 1 || to.y > hi.y - 1) continue;
      if (k.field->NodeBlocked(IsoSeaGrid::WorldToNode(from)) || k.field->NodeBlocked(IsoSeaGrid::WorldToNode(to))) continue;
      k.pairs.emplace_back(from, to);
    }
    return k;
  }();
  return c;
}

void BM_BuildRouteTypicalClick(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  Clicks& c = TypicalClicks();
  std::vector<Vec2> out;
  std::vector<double> us;
  size_t i = 0;
  for (auto _ : state) {
    // Walks the pairs in order and starts over, so iteration 256 uses pair 0 again.
    const auto& [from, to] = c.pairs[i++ % c.pairs.size()];
    auto t0 = std::chrono::steady_clock::now();
    IsoSeaGrid::BuildRoute(*c.field, from, nullptr, to, IsoSeaGrid::ServerBudget, out);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  Percentiles(state, us);
}
BENCHMARK(BM_BuildRouteTypicalClick)->Unit(benchmark::kMicrosecond);

// Set only when PlainAStar reaches its goal, so it holds the count of the last successful search.
int64_t g_plainExpansions = 0;

// The yardstick: A* as a textbook writes it, with a standard priority queue and hash maps.
bool PlainAStar(IsoSeaGrid::Field& f, IsoNode s, IsoNode g, std::vector<IsoNode>& path) {
  struct Item {
    int f;
    uint64_t key;
    // Compares f alone, which with std::greater puts the smallest estimate on top; the order among
    // equal estimates is left to the queue.
    bool operator>(const Item& o) const { return f > o.f; }
  };
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  std::unordered_map<uint64_t, int> cost;
  std::unordered_map<uint64_t, uint64_t> parent;
  int64_t expanded = 0;
  // Manhattan distance times the step cost of 64: from (0, 0) to (3, -2) it gives 64 * 5 = 320.
  // The scale must match the 64 added per step below, since an estimate above the true cost could
  // lose the shortest path.
  auto h = [&](IsoNode n) { return 64 * (std::abs(n.u - g.u) + std::abs(n.v - g.v)); };
  cost[IsoSeaGrid::Key(s)] = 0;
  open.push({h(s), IsoSeaGrid::Key(s)});
  while (!open.empty()) {
    Item it = open.top();
    open.pop();
    // The key holds u in its high 32 bits and v in its low 32, and must stay in line with
    // IsoSeaGrid::Key. The cast through uint32_t brings back negative values: a low half of
    // 0xFFFFFFFF becomes -1.
    IsoNode n{static_cast<int32_t>(it.key >> 32), static_cast<int32_t>(static_cast<uint32_t>(it.key))};
    int gn = cost[it.key];
    // The queue cannot lower an entry's priority, so a better cost is pushed as a second entry and
    // the old one is skipped here. For a node with h 128 first reached at cost 256 and then at
    // 128, the entry with f 384 exceeds 128 + 128 and is dropped.
    if (it.f > gn + h(n)) continue;
    ++expanded;
    // The goal is tested when it is popped, not when it is first pushed, because a cheaper way to
    // it may still be waiting in the queue.
    if (n == g) {
      benchmark::DoNotOptimize(expanded);
      g_plainExpansions = expanded;
      path.clear();
      // Follows the parents back from the goal. The start has cost 0 and so never gets a parent,
      // which is why the loop must stop on it before reading parent[k]. When s equals g the path
      // is that single node.
      for (uint64_t k = it.key;; k = parent[k]) {
        path.push_back({static_cast<int32_t>(k >> 32), static_cast<int32_t>(static_cast<uint32_t>(k))});
        if (k == IsoSeaGrid::Key(s)) break;
      }
      std::reverse(path.begin(), path.end());
      return true;
    }
    for (const IsoNode& st : IsoSeaGrid::Steps) {
      IsoNode m{n.u + st.u, n.v + st.v};
      if (!f.StepClear(n, m)) continue;
      uint64_t mk = IsoSeaGrid::Key(m);
      int g2 = gn + 64;
      auto c = cost.find(mk);
      if (c == cost.end() || g2 < c->second) {
        cost[mk] = g2;
        parent[mk] = it.key;
        open.push({g2 + h(m), mk});
      }
    }
  }
  // The queue ran empty, so the goal cannot be reached. There is no expansion budget as in the
  // BuildRoute calls, and path keeps what it held before.
  return false;
}

void BM_PlainAStarLongestCrossing(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto crossing = m.LongestCrossing();
  auto& f = crossing.field;
  // The end nodes are found once before the loop, so these samples hold the search alone, while
  // BuildRoute is given world points.
  const IsoNode s = crossing.start, g = crossing.goal;
  std::vector<IsoNode> path;
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainAStar(*f, s, g, path));
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Percentiles(state, us);
  state.counters["expansions"] = static_cast<double>(g_plainExpansions);
}
BENCHMARK(BM_PlainAStarLongestCrossing)->Unit(benchmark::kMicrosecond);

void BM_PlainAStarTypicalClick(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  Clicks& c = TypicalClicks();
  std::vector<IsoNode> path;
  std::vector<double> us;
  size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = c.pairs[i++ % c.pairs.size()];
    auto t0 = std::chrono::steady_clock::now();
    // Turning both points into nodes is part of the sample here, unlike in the longest crossing.
    benchmark::DoNotOptimize(PlainAStar(*c.field, IsoSeaGrid::WorldToNode(from), IsoSeaGrid::WorldToNode(to), path));
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Percentiles(state, us);
}
BENCHMARK(BM_PlainAStarTypicalClick)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- one server movement step of 1000 sailing ships ---

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

#include "support/CountingAllocator.h"

namespace {

void BM_MovementTick1000Ships(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World& w = *m.world;
  tdw::engine::World::Scope scope(w);
  static std::vector<tdw::ShipMovement*> ships;
  // The library may call this function several times while it settles the iteration count. The
  // ships live in the shared world, so they are spawned on the first call only and reused
  // afterwards.
  if (ships.empty()) {
    w.RegisterPrefab("BenchShip", [](tdw::engine::World& world) {
      auto* g = world.CreateObject("Ship");
      g->AddComponent<tdw::net::NetworkIdentity>();
      auto* loc = g->AddComponent<tdw::MapLocationOnline>();
      loc->mapNumber = 1;
      loc->mapLayer = 1;
      g->AddComponent<tdw::ShipNetworkSync>();
      g->AddComponent<tdw::ShipMovement>();
      return g;
    });
    auto net = std::make_shared<tdw::net::MemoryNetwork>();
    auto transport = std::make_shared<tdw::net::MemoryTransport>(net);
    tdw::net::NetworkServer::For(w).Listen(transport->CreateServer(), 7777);
    for (int i = 0; i < 1000; ++i) {
      auto* g = tdw::net::NetworkServer::For(w).SpawnPrefab("BenchShip");
      ships.push_back(g->GetComponent<tdw::ShipMovement>());
    }
  }
  // Each ship sails a long zigzag it will not finish during the run.
  std::vector<Vec2> path;
  for (size_t i = 0; i < ships.size(); ++i) {
    // Forty starting columns, 3 units apart: ship 0 starts at x offset 2, ship 39 at 119, and ship
    // 40 shares the place of ship 0.
    const Vec2 start = m.bounds.min().xy() + Vec2{2.0f + static_cast<float>(i % 40) * 3, 2.0f};
    ships[i]->basePos = start;
    path.clear();
    // The points run (1, 0.5), (0, 1), (1, 1.5) and so on from the start. Each leg is about 1.118
    // units, so the 2000 legs come to roughly 2236 units.
    for (int k = 1; k <= 2000; ++k) path.push_back(start + Vec2{(k % 2) * 1.0f, k * 0.5f});
    ships[i]->SetNewPath(path);
  }
  int64_t allocs = 0;
  int64_t ticks = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::AllocationCount();
    // Calls the movement step directly instead of stepping the world, so no other component's work
    // is counted.
    for (tdw::ShipMovement* s : ships) s->ServerFixedStep(tdw::ShipMovement::FixedDeltaTime);
    allocs += tdw::bench::AllocationCount() - before;
    ++ticks;
  }
  state.counters["allocs_per_tick"] = ticks ? static_cast<double>(allocs) / static_cast<double>(ticks) : 0;
}
BENCHMARK(BM_MovementTick1000Ships)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The parts of one route, to see where its time goes.
void BM_RoutePartsLongestCrossing(benchmark::State& state) {
  MapsWorld& m = Maps();
  tdw::engine::World::Scope scope(*m.world);
  auto crossing = m.LongestCrossing();
  auto& f = crossing.field;
  const IsoNode s = crossing.start, g = crossing.goal;
  std::vector<IsoNode> path, out;
  bool reached = false;
  for (auto _ : state) {
    // The argument picks the stage: 0 the search, 1 the greedy walk with detours, 2 the
    // simplifying of a searched path.
    switch (state.range(0)) {
      case 0: IsoSeaGrid::Search(*f, s, g, IsoSeaGrid::ServerBudget, path, reached); break;
      case 1: out.clear(); IsoSeaGrid::GreedyWithDetours(*f, s, g, IsoSeaGrid::ServerBudget, out); break;
      default:
        // Simplify needs a path to work on, so the first iteration searches for one and the later
        // ones reuse it.
        if (path.empty()) IsoSeaGrid::Search(*f, s, g, IsoSeaGrid::ServerBudget, path, reached);
        out.clear();
        IsoSeaGrid::Simplify(*f, path, out);
        break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RoutePartsLongestCrossing)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
}  // namespace
