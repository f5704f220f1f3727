// The fine navigation grid: its size rules and keys, the probing against colliders, the
// derived maps, the per-world cache with its prewarming on background tasks, and the searches
// and node pickers on one grid.
#include "game/maps/SeaNavGrid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsScene.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// The second argument is the half size: centre (10, 20) with extents (5, 2.5) covers x 5 to 15 and
// y 17.5 to 22.5. Z stays zero.
MapBox Bounds(Vec2 centre, Vec2 extents) { return {{centre.x, centre.y, 0}, {extents.x, extents.y, 0}}; }

// Extents that give exactly n nodes along an axis.
float ExtentFor(int nodes) { return (static_cast<float>(nodes) - 1.5f) * SeaNavGrid::Spacing * 0.5f; }

// A grid of open water (nothing probed) with the given nodes blocked, its maps derived.
SeaNavGrid OpenGrid(int w, int h, std::initializer_list<std::pair<int, int>> blocked = {}) {
  // The derived maps are computed from `state`, so the blocked nodes have to be written before the
  // two builds. A node blocked afterwards would not show up in clearance, safety or regions.
  SeaNavGrid g({0, 0}, w, h, 0.5f, 0, nullptr);
  for (auto [x, y] : blocked) g.state[static_cast<size_t>(x + y * w)] = SeaNavGrid::Blocked;
  g.BuildBasic();
  g.BuildAnyAngle();
  return g;
}

// Row-major index, the same layout as the grid's arrays. There is no range check, so x past the
// width silently names a node in the next row.
int Node(const SeaNavGrid& g, int x, int y) { return x + y * g.Width; }

TEST(SeaNavGrid, SizeRulesRefuseSingleRowsAndMoreThanOneAndAHalfMillionNodes) {
  struct Case {
    int w, h;
    bool built;
  };
  // The node limit is inclusive: 1500 x 1000 is exactly 1,500,000 and passes, while one more row
  // makes 1,501,500 and is refused. Two nodes per axis is the smallest size built.
  for (const Case c : {Case{1500, 1000, true}, Case{1500, 1001, false}, Case{725, 725, true}, Case{2, 2, true},
                       Case{1, 500, false}, Case{500, 1, false}}) {
    int w = 0, h = 0;
    // ExtentFor makes the full side n - 1.5 spacings long, half a spacing away from any whole
    // count, so float rounding cannot tip the result to n - 1 or n + 1. For one node that formula
    // would be negative, hence the plain zero extent.
    const MapBox b = Bounds({3, 4}, {c.w == 1 ? 0.0f : ExtentFor(c.w), c.h == 1 ? 0.0f : ExtentFor(c.h)});
    EXPECT_EQ(SeaNavGrid::SizeFor(b, w, h), c.built) << c.w << " x " << c.h;
    if (c.built) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
  int w = 0, h = 0;
  ASSERT_TRUE(SeaNavGrid::SizeFor(Bounds({66, 66}, {66, 66}), w, h));
  EXPECT_EQ(w, 725) << "a 132 x 132 map";
  engine::World world;
  engine::World::Scope scope(world);
  // Both ways into the cache must apply the size rule before they store an entry: Get with too
  // many nodes, the prewarm with zero height and so a single row.
  EXPECT_EQ(SeaNavGrid::Get(world, Bounds({0, 0}, {ExtentFor(1500), ExtentFor(1001)}), 0.5f, 0), nullptr);
  EXPECT_FALSE(SeaNavGrid::PrewarmAsync(world, Bounds({0, 0}, {5, 0}), 0.5f, 0, true));
  EXPECT_TRUE(world.Service<SeaNavGridCache>().cache.empty()) << "nothing is cached for refused bounds";
}

TEST(SeaNavGrid, KeysRoundCornersToHundredthsAndRadiusToThousandths) {
  const GridKey k = SeaNavGrid::MakeKey(Bounds({10, 20}, {5, 2.5f}), 0.55f, 9);
  // The corners are centre minus and plus extents: (5, 17.5) and (15, 22.5), times 100. The radius
  // 0.55 is times 1000, and the mask is taken as it is.
  EXPECT_EQ(k, (GridKey{500, 1750, 1500, 2250, 550, 9}));
  EXPECT_EQ(k, SeaNavGrid::MakeKey(Bounds({10.004f, 19.996f}, {5, 2.5f}), 0.5504f, 9));
  EXPECT_NE(k, SeaNavGrid::MakeKey(Bounds({10.006f, 20}, {5, 2.5f}), 0.55f, 9));
  EXPECT_NE(k, SeaNavGrid::MakeKey(Bounds({10, 20}, {5, 2.5f}), 0.5506f, 9));
  // 0.125 is exact in binary, so the product is a true tie at 12.5. Rounding halves away from zero
  // would give 13 here.
  EXPECT_EQ(SeaNavGrid::MakeKey(Bounds({0.125f, 0}, {0, 0}), 0.0005f, 0).x0, 12) << "halves to even";
  // h = x0, then h * 397 ^ field, wrapping in 32 bits.
  uint32_t h = 500;
  // Multiplication binds tighter than the xor. The first step is 500 * 397 = 198500, xor 1750 =
  // 197042. The order of the fields matters, so reordering them in the hash breaks this test.
  for (uint32_t f : {1750u, 1500u, 2250u, 550u, 9u}) h = h * 397u ^ f;
  EXPECT_EQ(k.Hash(), h);
  const GridKey negative{-2000000000, 7, -5, 3, 1, -1};
  // The conversion to unsigned is modulo 2^32, so -2000000000 becomes 2294967296. Doing the
  // arithmetic unsigned keeps the overflow defined, which it would not be on signed integers.
  uint32_t hn = static_cast<uint32_t>(-2000000000);
  for (int32_t f : {7, -5, 3, 1, -1}) hn = hn * 397u ^ static_cast<uint32_t>(f);
  EXPECT_EQ(negative.Hash(), hn);

  engine::World world;
  engine::World::Scope scope(world);
  // The rounding seen from the cache: the second request differs by a few thousandths, gets the
  // very same object and causes no second build.
  auto a = SeaNavGrid::Get(world, Bounds({10, 20}, {5, 2.5f}), 0.55f, 9);
  auto b = SeaNavGrid::Get(world, Bounds({10.004f, 19.996f}, {5, 2.5f}), 0.5504f, 9);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b) << "one grid";
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(world), 1);
}

TEST(SeaNavGrid, ProbingMarksNodesWithinTheRadiusOfAColliderAndNothingElse) {
  engine::World world;
  engine::World::Scope scope(world);
  auto* rock = world.CreateObject("Rock");
  rock->transform().localPosition = {6, 6, 0};
  // With a probe radius of 0.3 a node is blocked when its centre lies within about 1.3 of (6, 6).
  rock->AddComponent<physics::CircleCollider2D>()->SetRadius(1.0f);
  const MapBox bounds = Bounds({5, 5}, {5, 5});
  auto grid = SeaNavGrid::Get(world, bounds, 0.3f, 1);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Origin, Vec2(0, 0));
  auto& scene = physics::PhysicsScene::Of(world);
  int blocked = 0;
  for (int i = 0; i < grid->NodeCount(); ++i) {
    // The test repeats the physics query for each node and compares in both directions, so a
    // missed node fails as surely as one blocked without cause.
    const bool hit = scene.CheckCircle(grid->NodeToWorld(i), 0.3f, 1);
    ASSERT_EQ(grid->state[static_cast<size_t>(i)] == SeaNavGrid::Blocked, hit) << i;
    blocked += hit;
  }
  // Guards the loop above against passing with no hits at all, as it would if the mask did not
  // match the rock's layer.
  EXPECT_GT(blocked, 100);
  EXPECT_TRUE(grid->anyAngleReady) << "Get builds every map";
  EXPECT_LE(grid->MemoryBytes(), static_cast<size_t>(grid->NodeCount()) * 9);
  // The mask is part of the key, so the same bounds and radius with mask 0 give a second grid and
  // not the cached one with the rock in it.
  auto open = SeaNavGrid::Get(world, bounds, 0.3f, 0);
  for (uint8_t s : open->state) ASSERT_EQ(s, SeaNavGrid::Free) << "mask 0: no query, every node free";
}

TEST(SeaNavGrid, DerivedMapsOfOpenWaterAndOfASingleBlockedNode) {
  const SeaNavGrid open = OpenGrid(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      // The outside of the grid counts like land: a border node has clearance 1 and safe value 2,
      // an inner node safe value 1. The middle node (4, 3) is four steps from the outside above
      // and below, so its clearance is 4.
      const bool edge = x == 0 || y == 0 || x == 8 || y == 6;
      const int i = Node(open, x, y);
      EXPECT_EQ(open.safe[static_cast<size_t>(i)], edge ? 2 : 1) << x << "," << y;
      if (edge) {
        EXPECT_EQ(open.clearance[static_cast<size_t>(i)], 1) << x << "," << y;
      }
    }
  EXPECT_EQ(open.clearance[static_cast<size_t>(Node(open, 4, 3))], 4);

  const SeaNavGrid one = OpenGrid(21, 21, {{10, 10}});
  for (int y = 7; y <= 13; ++y)
    for (int x = 7; x <= 13; ++x) {
      // Clearance counts rings, with a diagonal step as long as a straight one. The window ends at
      // ring 3 because there the rock is still nearer than the border, so the border cannot lower
      // the value.
      const int ring = std::max(std::abs(x - 10), std::abs(y - 10));
      const int i = Node(one, x, y);
      EXPECT_EQ(one.clearance[static_cast<size_t>(i)], ring) << x << "," << y;
      if (ring == 1) {
        EXPECT_EQ(one.safe[static_cast<size_t>(i)], 2);
      }
    }
  EXPECT_EQ(one.component[static_cast<size_t>(Node(one, 10, 10))], 0);
  // Regions are joined by diagonal steps alone, which keep x + y odd or even. (9, 9) and (11, 11)
  // sum to 18 and 22 and can meet; (10, 9) sums to 19 and cannot be reached from either.
  EXPECT_TRUE(one.SameComponent(Node(one, 9, 9), Node(one, 11, 11))) << "round the rock, same parity";
  EXPECT_FALSE(one.SameComponent(Node(one, 9, 9), Node(one, 10, 9))) << "parities never share a region";
}

TEST(SeaNavGrid, DiagonalNeighboursBetweenTwoBlockedNodesAreNotOneRegion) {
  // (1, 1) and (2, 2) touch diagonally; (2, 1) and (1, 2) sit between them. The rest of the
  // 4 x 4 grid is land, so only that step could join them.
  auto make = [](bool bothBlocked) {
    SeaNavGrid g({0, 0}, 4, 4, 0.5f, 0, nullptr);
    // With everything else land there is no detour, so the two nodes can share a region only
    // through the direct diagonal step.
    for (auto& s : g.state) s = SeaNavGrid::Blocked;
    g.state[static_cast<size_t>(1 + 1 * 4)] = SeaNavGrid::Free;
    g.state[static_cast<size_t>(2 + 2 * 4)] = SeaNavGrid::Free;
    if (!bothBlocked) g.state[static_cast<size_t>(2 + 1 * 4)] = SeaNavGrid::Free;
    g.BuildBasic();
    return g;
  };
  // Indices 5 and 10 are (1, 1) and (2, 2) in a grid four wide. One free node beside the diagonal
  // is enough to allow the step; two blocked ones close it.
  EXPECT_FALSE(make(true).SameComponent(5, 10));
  EXPECT_TRUE(make(false).SameComponent(5, 10));
}

// Region ids are limited to 65535, and id 0 means no region. This grid has 300 * 300 = 90000
// isolated free nodes, so 24465 of them keep id 0 although they are free. The count must stop
// there and not wrap round, or separate regions would share an id.
TEST(SeaNavGrid, RegionIdsStopAt65535) {
  // Free nodes isolated on odd rows and columns: far more than 65535 one-node regions.
  SeaNavGrid g({0, 0}, 600, 600, 0.5f, 0, nullptr);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 600; ++x)
      if (x % 2 == 0 || y % 2 == 0) g.state[static_cast<size_t>(x + y * 600)] = SeaNavGrid::Blocked;
  g.BuildBasic();
  int labelled = 0, unlabelled = 0;
  for (int i = 0; i < g.NodeCount(); ++i)
    if (g.state[static_cast<size_t>(i)] == SeaNavGrid::Free) (g.component[static_cast<size_t>(i)] ? labelled : unlabelled)++;
  EXPECT_EQ(labelled, 65535);
  EXPECT_EQ(unlabelled, 300 * 300 - 65535);
  std::vector<int> nodes;
  // Start and goal are the same node, so nothing but the missing region can refuse this search.
  // The region check therefore has to come before the shortcut for a path of one node.
  EXPECT_FALSE(g.FindPath(597 + 597 * 600, 597 + 597 * 600, 10, nodes)) << "a node of no region is unreachable";
  EXPECT_TRUE(g.FindPath(1 + 1 * 600, 1 + 1 * 600, 10, nodes)) << "the first region is labelled";
}

// --- cache ---

MapBox Small(int i) { return Bounds({static_cast<float>(i) * 10.0f, 0}, {0.5f, 0.5f}); }

// The cache holds at most 28 unpinned grids in order of last request, and pinned ones stand
// outside that limit. The Small boxes lie 10 apart, so each number gives its own key.
TEST(SeaNavGridCache, TheTwentyNinthGridEvictsTheLeastRecentlyRequestedAndPinnedGridsStay) {
  engine::World world;
  engine::World::Scope scope(world);
  auto& c = world.Service<SeaNavGridCache>();
  ASSERT_TRUE(SeaNavGrid::PrewarmAsync(world, Small(100), 0.5f, 0, true));
  auto pinned = SeaNavGrid::Get(world, Small(100), 0.5f, 0);
  for (int i = 0; i < 28; ++i) ASSERT_NE(SeaNavGrid::Get(world, Small(i), 0.5f, 0), nullptr);
  EXPECT_EQ(c.recentlyUsed.size(), 28u);
  SeaNavGrid::Get(world, Small(0), 0.5f, 0);  // now grid 1 is the least recently requested
  SeaNavGrid::Get(world, Small(100), 0.5f, 0);  // a pinned grid does not touch the list
  // The list held 0 to 27; the second request for 0 moved it to the back and left 1 in front.
  // Adding 28 pushes out 1, and the size stays 28. Builds so far are 28 + 1 = 29.
  SeaNavGrid::Get(world, Small(28), 0.5f, 0);
  EXPECT_EQ(c.recentlyUsed.size(), 28u);
  EXPECT_FALSE(c.cache.contains(SeaNavGrid::MakeKey(Small(1), 0.5f, 0))) << "evicted";
  EXPECT_TRUE(c.cache.contains(SeaNavGrid::MakeKey(Small(0), 0.5f, 0)));
  EXPECT_EQ(SeaNavGrid::Get(world, Small(100), 0.5f, 0), pinned);
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(world), 29) << "the prewarm does not count";
  EXPECT_EQ(SeaNavGrid::PinnedCount(world), 1);
  EXPECT_GE(SeaNavGrid::LastRuntimeBuildMs(world), 0.0f);

  // A prewarm of a key Get built pins it and takes it off the list for good.
  EXPECT_FALSE(SeaNavGrid::PrewarmAsync(world, Small(5), 0.5f, 0, true));
  EXPECT_EQ(SeaNavGrid::PinnedCount(world), 2);
  EXPECT_EQ(c.recentlyUsed.size(), 27u);
  auto five = SeaNavGrid::Get(world, Small(5), 0.5f, 0);
  // Forty new grids are more than the whole list holds, so any unpinned entry from before is
  // pushed out. The same pointer for 5 afterwards shows that it was neither dropped nor rebuilt.
  for (int i = 200; i < 240; ++i) SeaNavGrid::Get(world, Small(i), 0.5f, 0);
  EXPECT_EQ(SeaNavGrid::Get(world, Small(5), 0.5f, 0), five) << "never evicted";

  // Clearing drops pinned grids too; pinning protects only against eviction.
  SeaNavGrid::ClearCache(world);
  EXPECT_TRUE(c.cache.empty());
  EXPECT_EQ(SeaNavGrid::PinnedCount(world), 0);
  EXPECT_TRUE(c.recentlyUsed.empty());
}

TEST(SeaNavGridCache, GetWaitsForARunningPrewarmAndAFailedOneIsLoggedAndRebuilt) {
  engine::World world;
  world.EnableLogCapture(true);
  engine::World::Scope scope(world);
  auto& c = world.Service<SeaNavGridCache>();
  std::atomic<bool> release{false};
  // The hook runs inside the background task and holds it until `release` is set, so the prewarm
  // is certain to be pending when it is counted below.
  c.prewarmTaskHook = [&release](SeaNavGrid&) {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ASSERT_TRUE(SeaNavGrid::PrewarmAsync(world, Small(1), 0.5f, 0, false));
  EXPECT_EQ(SeaNavGrid::PendingCount(world), 1);
  // The release must come from another thread because Get blocks this one. The 50 ms delay gives
  // Get time to start waiting before the task can finish.
  std::thread releaser([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  auto grid = SeaNavGrid::Get(world, Small(1), 0.5f, 0);
  releaser.join();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(SeaNavGrid::PendingCount(world), 0);
  EXPECT_FALSE(grid->safe.empty()) << "the task's work is there once Get returns";
  EXPECT_FALSE(grid->anyAngleReady) << "prewarmed without the any-angle maps";
  // The two nodes are side by side and so of different parity. They share a safe region because
  // that map joins all eight neighbours, unlike the diagonal regions. Asking for it builds the
  // any-angle maps as a side effect.
  EXPECT_TRUE(grid->SameSafeComponent(Node(*grid, 2, 2), Node(*grid, 3, 2))) << "built on first need";
  EXPECT_TRUE(grid->anyAngleReady);
  // Neither waiting for a task nor adding the any-angle maps later counts as a runtime build.
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(world), 0);

  // The hook is replaced only after the first task has ended, so no running task is reading it.
  // The exception is raised in the task, and Get has to turn it into a log line and a build of its
  // own.
  c.prewarmTaskHook = [](SeaNavGrid&) { throw std::runtime_error("no memory for the regions"); };
  ASSERT_TRUE(SeaNavGrid::PrewarmAsync(world, Small(2), 0.5f, 0, true));
  auto rebuilt = SeaNavGrid::Get(world, Small(2), 0.5f, 0);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_TRUE(world.LogContains("no memory for the regions"));
  EXPECT_TRUE(rebuilt->anyAngleReady) << "rebuilt on the calling thread";
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(world), 1);
  // The one pin left is Small(1). The failed prewarm lost its pin, so the rebuilt grid counts as a
  // runtime build and can be evicted like other requested grids.
  EXPECT_EQ(SeaNavGrid::PinnedCount(world), 1);
  ASSERT_FALSE(c.recentlyUsed.empty());
  EXPECT_EQ(c.recentlyUsed.back(), SeaNavGrid::MakeKey(Small(2), 0.5f, 0)) << "kept as an on-demand grid";
}

TEST(SeaNavGridCache, SeveralPrewarmsRunWhileTheirGridsAreRequested) {
  engine::World world;
  engine::World::Scope scope(world);
  auto* rock = world.CreateObject("Rock");
  rock->transform().localPosition = {1, 1, 0};
  rock->AddComponent<physics::CircleCollider2D>()->SetRadius(2.0f);
  std::vector<MapBox> maps;
  // The centre alternates and the width grows, so the six boxes have six different keys and no
  // prewarm is answered by another's grid. All of them contain the rock at (1, 1).
  for (int i = 0; i < 6; ++i) maps.push_back(Bounds({static_cast<float>(i % 2), 0}, {20.0f + static_cast<float>(i), 20}));
  for (const MapBox& b : maps) ASSERT_TRUE(SeaNavGrid::PrewarmAsync(world, b, 0.4f, 1, true));
  // Pins are counted as soon as the prewarm is accepted, whether or not its task has finished.
  EXPECT_EQ(SeaNavGrid::PinnedCount(world), 6);
  // Ask in another order than they started; each answer is complete.
  for (int i = 5; i >= 0; --i) {
    auto g = SeaNavGrid::Get(world, maps[static_cast<size_t>(i)], 0.4f, 1);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->anyAngleReady);
    const int centre = g->RoundedNode({1, 1});
    // The node nearest to (1, 1) lies deep inside the rock of radius 2, so zero clearance and
    // region 0 show that the task really probed the collider.
    EXPECT_EQ(g->clearance[static_cast<size_t>(centre)], 0);
    EXPECT_EQ(g->component[static_cast<size_t>(centre)], 0);
  }
  EXPECT_EQ(SeaNavGrid::PendingCount(world), 0);
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(world), 0);
  // Prewarms forgotten while running finish on grids nobody can reach.
  ASSERT_TRUE(SeaNavGrid::PrewarmAsync(world, Small(7), 0.4f, 1, true));
  SeaNavGrid::ClearCache(world);
  EXPECT_EQ(SeaNavGrid::PendingCount(world), 0);
}

// --- searches and pickers ---

TEST(SeaNavGridSearch, DiagonalSearchZigzagsAlongAnAxisAndHonoursItsLimits) {
  SeaNavGrid g = OpenGrid(30, 40);
  std::vector<int> nodes;
  ASSERT_TRUE(g.FindPath(Node(g, 0, 20), Node(g, 10, 20), 1000, nodes));
  std::vector<int> want;
  // With diagonal steps only, a path along a row has to swing between rows 20 and 21. Ten steps in
  // x give eleven nodes, and the exact list also fixes how ties are broken, towards the higher row
  // first.
  for (int x = 0; x <= 10; ++x) want.push_back(Node(g, x, 20 + x % 2));
  EXPECT_EQ(nodes, want);
  // Start equal to goal succeeds even with a limit of 0, as nothing needs expanding.
  ASSERT_TRUE(g.FindPath(Node(g, 3, 3), Node(g, 3, 3), 0, nodes));
  EXPECT_EQ(nodes, std::vector<int>{Node(g, 3, 3)});
  // (0, 20) and (1, 20) differ in parity, so no limit helps. A failed search also empties the
  // output, so the caller never sees the previous path.
  EXPECT_FALSE(g.FindPath(Node(g, 0, 20), Node(g, 1, 20), 100000, nodes)) << "other parity";
  EXPECT_TRUE(nodes.empty());
  EXPECT_FALSE(g.FindPath(Node(g, 0, 20), Node(g, 10, 20), 0, nodes));
  // The expansion limit's edge: the goal closed on pop n + 1 still counts.
  int needed = -1;
  // Looks for the smallest limit that succeeds. The start and the nine nodes after it are
  // expanded, ten in all; the goal is recognised when popped and costs no expansion.
  for (int limit = 0; limit < 200 && needed < 0; ++limit)
    if (g.FindPath(Node(g, 0, 20), Node(g, 10, 20), limit, nodes)) needed = limit;
  EXPECT_EQ(needed, 10) << "ten expansions, the goal popped as the eleventh";

  // A squeeze between two blocked orthogonal nodes is refused, one of them free allows it.
  SeaNavGrid squeeze = OpenGrid(6, 6, {{2, 1}, {1, 2}});
  // The nodes are still connected by a way round, so the search succeeds, but with more than the
  // two nodes of the direct step.
  ASSERT_TRUE(squeeze.FindPath(Node(squeeze, 1, 1), Node(squeeze, 2, 2), 1000, nodes));
  EXPECT_GT(nodes.size(), 2u);
  SeaNavGrid half = OpenGrid(6, 6, {{2, 1}});
  ASSERT_TRUE(half.FindPath(Node(half, 1, 1), Node(half, 2, 2), 1000, nodes));
  EXPECT_EQ(nodes.size(), 2u);
}

TEST(SeaNavGridSearch, TheGenerationCounterWrapsWithoutStaleStamps) {
  SeaNavGrid g = OpenGrid(30, 40);
  std::vector<int> nodes;
  // This first search sizes the scratch arrays, so the fill below has stamps to overwrite.
  ASSERT_TRUE(g.FindPath(Node(g, 0, 20), Node(g, 4, 20), 1000, nodes));
  SeaNavScratch& s = g.Scratch();
  s.searchGen = SeaNavScratch::GenerationLimit - 1;
  // Stamps that would read as closed in generation 1.
  std::fill(s.searchStamp.begin(), s.searchStamp.end(), -1);
  // The counter reaches its limit and restarts at 1, which is only correct if the stamps are wiped
  // at that moment. Otherwise each node would read as already closed and no path would be found.
  ASSERT_TRUE(g.FindPath(Node(g, 0, 20), Node(g, 10, 20), 1000, nodes));
  EXPECT_EQ(s.searchGen, 1);
  EXPECT_EQ(nodes.size(), 11u);
  ASSERT_TRUE(g.FindPath(Node(g, 0, 20), Node(g, 10, 20), 1000, nodes));
  EXPECT_EQ(s.searchGen, 2);
}

TEST(SeaNavGridSearch, ScratchGrowsOnlyToTheLargestGridAndIsShared) {
  auto scratch = std::make_shared<SeaNavScratch>();
  SeaNavGrid small({0, 0}, 20, 20, 0.5f, 0, nullptr, scratch);
  SeaNavGrid large({0, 0}, 60, 60, 0.5f, 0, nullptr, scratch);
  small.BuildBasic();
  large.BuildBasic();
  std::vector<int> nodes;
  ASSERT_TRUE(large.FindPath(Node(large, 0, 0), Node(large, 50, 50), 100000, nodes));
  // Keeps the raw address to detect a reallocation. The small grid needs 400 entries and uses the
  // arrays already sized for 60 * 60 = 3600; shrinking and growing again could move them.
  const int* arrays = scratch->searchG.data();
  ASSERT_TRUE(small.FindPath(Node(small, 0, 0), Node(small, 10, 10), 100000, nodes));
  ASSERT_TRUE(large.FindPath(Node(large, 2, 0), Node(large, 50, 40), 100000, nodes));
  EXPECT_EQ(scratch->searchG.data(), arrays) << "no new arrays after the largest grid";
  EXPECT_EQ(scratch->searchG.size(), 3600u);
  // Keys fall as the nodes rise, so each push becomes the new minimum. Node 2999 has key 1 and
  // must be popped first.
  for (int i = 0; i < 3000; ++i) scratch->HeapPush(i, 3000 - i);
  EXPECT_GE(scratch->heapNode.size(), 3000u);
  EXPECT_EQ(scratch->HeapPop(), 2999);
}

TEST(SeaNavGridSearch, EightNeighbourSearchNeedsItsClearanceLevel) {
  SeaNavGrid g = OpenGrid(30, 30, {{10, 10}});
  std::vector<int> nodes;
  // The start itself has to meet the level: (13, 10) is three rings from the rock and fails level
  // 4, while (14, 10) is four rings away and passes.
  EXPECT_FALSE(g.FindPathAnyAngle(Node(g, 13, 10), Node(g, 20, 20), 100000, nodes, 4)) << "clearance 3";
  ASSERT_TRUE(g.FindPathAnyAngle(Node(g, 14, 10), Node(g, 20, 20), 100000, nodes, 4));
  for (int n : nodes) EXPECT_GE(g.clearance[static_cast<size_t>(n)], 4);
  ASSERT_TRUE(g.FindPathAnyAngle(Node(g, 5, 5), Node(g, 15, 5), 100000, nodes, 2));
  EXPECT_EQ(nodes.size(), 11u) << "straight along the row";
  // (0, 5) lies on the border with clearance 1, below the level 2 asked for.
  EXPECT_FALSE(g.FindPathAnyAngle(Node(g, 0, 5), Node(g, 15, 5), 100000, nodes, 2)) << "an edge node is not safe";
}

TEST(SeaNavGridSearch, PickersFindNearbyFreeNodesOfTheAskedKind) {
  SeaNavGrid g = OpenGrid(40, 40);
  const Vec2 p = g.NodeToWorld(Node(g, 10, 10)) + Vec2{0.05f, 0.02f};
  EXPECT_EQ(g.PickNode(p, nullptr, -1), Node(g, 10, 10));
  // One spacing to the right the nearest node is (11, 10), whose parity is odd. Asking for parity
  // 0 makes the picker move on to an even neighbour; -1 accepts both.
  const int even = g.PickNode(p + Vec2{SeaNavGrid::Spacing, 0}, nullptr, 0);
  ASSERT_GE(even, 0);
  EXPECT_EQ(g.ParityOf(even), 0);
  EXPECT_EQ(g.PickSafeNode(p, nullptr), Node(g, 10, 10));
  EXPECT_EQ(g.PickNodeAt(p, nullptr, 4, 6), Node(g, 10, 10));
  // Land round the point in rings 0 to 3 (an 8 x 8 square): nothing.
  SeaNavGrid land({0, 0}, 40, 40, 0.5f, 0, nullptr);
  // The point lies between nodes 10 and 11 on both axes. Ring 0 is that 2 x 2 cell and each ring
  // adds one node per side, so ring 3 spans 7 to 14. The picker gives up there and does not go on
  // to the free nodes at 15.
  for (int y = 7; y <= 14; ++y)
    for (int x = 7; x <= 14; ++x) land.state[static_cast<size_t>(x + y * 40)] = SeaNavGrid::Blocked;
  land.BuildBasic();
  land.BuildAnyAngle();
  EXPECT_EQ(land.PickNode(p, nullptr, -1), -1);
  EXPECT_EQ(land.PickNode(p, nullptr, -1), land.PickNode(p, nullptr, 1));
  // A clear segment is needed from the point to the node.
  EXPECT_NE(g.PickNode(p, [&](Vec2 q) { return Vec2::Distance(q, g.NodeToWorld(Node(g, 10, 10))) < 0.01f; }, -1),
            Node(g, 10, 10));
}

TEST(SeaNavGridSearch, ClosestReachableNodeStaysInTheStartsRegion) {
  // A wall across the grid at x = 20: the left and right halves are separate regions.
  SeaNavGrid g({0, 0}, 40, 20, 0.5f, 0, nullptr);
  for (int y = 0; y < 20; ++y) g.state[static_cast<size_t>(20 + y * 40)] = SeaNavGrid::Blocked;
  g.BuildBasic();
  g.BuildAnyAngle();
  const int start = Node(g, 4, 10);
  const Vec2 target = g.NodeToWorld(Node(g, 21, 10));
  const int got = g.ClosestReachableNode(target, start);
  ASSERT_GE(got, 0);
  // The start (4, 10) is even, so (19, 10), which is odd, does not qualify either. The answer has
  // to be a node of column 19 in an odd row, such as (19, 9) or (19, 11).
  EXPECT_EQ(got % 40, 19) << "the left side, though (21, 10) is nearer";
  EXPECT_EQ(g.ParityOf(got), g.ParityOf(start));
  EXPECT_TRUE(g.SameComponent(got, start));
  const int safe = g.ClosestReachableSafeNode(target, Node(g, 4, 10));
  ASSERT_GE(safe, 0);
  // Column 19 touches the wall and has clearance 1, so the safe search stops one column earlier.
  EXPECT_EQ(safe % 40, 18) << "the last safe column before the wall";
  EXPECT_EQ(g.ClosestReachableNode(target, -1), -1);
  EXPECT_TRUE(g.IsSafeWorld(g.NodeToWorld(Node(g, 5, 5))));
  EXPECT_FALSE(g.IsSafeWorld(g.NodeToWorld(Node(g, 19, 5))));
  EXPECT_FALSE(g.IsSafeWorld({-5, -5})) << "outside the grid";
  EXPECT_TRUE(g.IsClearWorld(g.NodeToWorld(Node(g, 5, 5)), 4));
  // (17, 5) is three columns from the wall, one short of level 4, while (5, 5) passes with a
  // clearance of 6 from the border.
  EXPECT_FALSE(g.IsClearWorld(g.NodeToWorld(Node(g, 17, 5)), 4));
}

}  // namespace
}  // namespace tdw
