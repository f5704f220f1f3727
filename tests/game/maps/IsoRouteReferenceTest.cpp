// The route builder against a plain rendering of its rules (dictionaries keyed by node, a
// swapping binary heap of (f, h, key), staircases built before they are checked): on an
// authored map, for many random clicks and crossings, both give the same corners node for
// node, the same flag, the same expansion count, and probe the same cells of a fresh field;
// then the same on prewarmed fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "physics/PhysicsScene.h"
#include "util/Rounding.h"

using namespace tdw;
using engine::Vec2;

namespace {

using Field = IsoSeaGrid::Field;
using G = IsoSeaGrid;

// Computes a route step by step and compares it with the real builder's. Both ends are moved to
// free nodes, then a plain staircase is tried; if it is blocked, a budgeted search runs. When the
// search reaches the goal, a staircase with local detours is preferred if it is not much longer,
// and otherwise the searched path is simplified. The heap is emptied for each search, while the
// expansion count adds up over all of them. The test gives each side its own field with the same
// land rule, because probing changes a field.
struct Reference {
  struct Item {
    int f, h;
    uint64_t key;
  };
  // Lower f wins, then lower h: (40, 10) comes out before (40, 20). The key is left out, so full
  // ties are settled by the heap's swaps, and changing those can change the route.
  static bool Less(const Item& a, const Item& b) { return a.f < b.f || (a.f == b.f && a.h < b.h); }
  std::vector<Item> heap;
  void Push(Item it) {
    heap.push_back(it);
    for (size_t i = heap.size() - 1; i > 0;) {
      size_t p = (i - 1) / 2;
      // Stops at equality, so a new item never passes an equal parent.
      if (!Less(heap[i], heap[p])) break;
      std::swap(heap[i], heap[p]);
      i = p;
    }
  }
  // Needs a non-empty heap. The last item moves to the root and sinks; the right child is followed
  // only if strictly smaller, so ties go left.
  Item Pop() {
    Item top = heap.front();
    heap.front() = heap.back();
    heap.pop_back();
    for (size_t i = 0;;) {
      size_t l = 2 * i + 1, c = l;
      if (l >= heap.size()) break;
      if (l + 1 < heap.size() && Less(heap[l + 1], heap[l])) c = l + 1;
      if (!Less(heap[c], heap[i])) break;
      std::swap(heap[c], heap[i]);
      i = c;
    }
    return top;
  }
  // The upper half holds u and the lower half v. Going through uint32_t and then int32_t restores
  // the sign: a lower half of 0xFFFFFFFF gives v = -1.
  static IsoNode Node(uint64_t k) { return {static_cast<int32_t>(k >> 32), static_cast<int32_t>(static_cast<uint32_t>(k))}; }

  int64_t expansions = 0;

  // Returns true with a path that includes both ends, even if the goal was not reached; then it
  // leads to the expanded node with the lowest h, and reached stays false. Returns false when no
  // node better than the start was found.
  bool Search(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& path, bool& reached) {
    path.clear();
    reached = false;
    const Vec2 a = G::NodeToWorld(start), d = G::NodeToWorld(goal) - a;
    const float len = d.Magnitude();
    Vec2 normal{};
    // If start and goal coincide the normal stays zero, which avoids a division by zero and makes
    // the line penalty zero.
    if (len > 1e-4f) normal = Vec2{-d.y / len, d.x / len};
    // Each step costs at least LegCost, as the penalty is never negative, so this estimate never
    // exceeds the true remaining cost.
    auto h = [&](IsoNode n) { return G::LegCost * (std::abs(n.u - goal.u) + std::abs(n.v - goal.v)); };
    std::unordered_map<uint64_t, int> cost;
    std::unordered_map<uint64_t, uint64_t> parent;
    heap.clear();
    cost[G::Key(start)] = 0;
    Push({h(start), h(start), G::Key(start)});
    int done = 0, bestH = h(start);
    IsoNode best = start;
    bool atGoal = false;
    // Budgets below 1000 are raised to 1000; the loop also ends when nothing reachable is left.
    while (done < std::max(1000, budget) && !heap.empty()) {
      Item it = Pop();
      const IsoNode n = Node(it.key);
      const int gn = cost[it.key];
      // A node may be queued several times. If it was pushed with cost 30 and later lowered to 25,
      // with h = 10 the old item has f = 40 > 35 and is dropped without counting as an expansion.
      if (it.f > gn + it.h) continue;
      // Checked before the counter goes up, so taking out the goal is not counted, which matters
      // for the comparison of expansion counts.
      if (n == goal) {
        atGoal = true;
        break;
      }
      ++done;
      if (it.h < bestH) bestH = it.h, best = n;
      for (const IsoNode& st : G::Steps) {
        const IsoNode m{n.u + st.u, n.v + st.v};
        if (!f.StepClear(n, m) || f.NodeSlot(m) < 0) continue;
        const float dist = std::fabs(Vec2::Dot(G::NodeToWorld(m) - a, normal));
        // Adds twice the distance from the straight line, measured in legs and capped: three legs
        // away costs 6 more, unless MaxLinePenalty is lower. This draws the path towards the line.
        const int g2 = gn + G::LegCost + std::min(G::MaxLinePenalty, util::RoundToInt(2.0f * dist / G::LegLength()));
        auto c = cost.find(G::Key(m));
        if (c == cost.end() || g2 < c->second) {
          cost[G::Key(m)] = g2;
          parent[G::Key(m)] = it.key;
          Push({g2 + h(m), h(m), G::Key(m)});
        }
      }
    }
    expansions += done;
    const IsoNode end = atGoal ? goal : best;
    if (end == start) return false;
    reached = atGoal;
    // Follows the parents backwards. The start never gets a parent, since no route back to it
    // costs less than 0, so the loop stops before looking one up.
    for (uint64_t k = G::Key(end);; k = parent[k]) {
      path.push_back(Node(k));
      if (k == G::Key(start)) break;
    }
    std::reverse(path.begin(), path.end());
    return true;
  }

  // Nodes are appended only if the whole staircase is clear; on failure out is unchanged, which
  // lets Simplify fall back to a single step.
  static bool Greedy(Field& f, IsoNode from, IsoNode to, std::vector<IsoNode>& out) {
    std::vector<IsoNode> stair;
    G::Staircase(from, to, stair);
    IsoNode prev = from;
    for (const IsoNode& n : stair) {
      if (!f.StepClear(prev, n)) return false;
      prev = n;
    }
    out.insert(out.end(), stair.begin(), stair.end());
    return true;
  }

  bool Detours(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& out) {
    std::vector<IsoNode> line{start};
    G::Staircase(start, goal, line);
    if (line.size() < 2) return true;
    const size_t last = line.size() - 1;
    size_t i = 0;
    int detours = 0;
    while (i < last) {
      if (f.StepClear(line[i], line[i + 1])) {
        out.push_back(line[++i]);
        continue;
      }
      // Steps back before the blockage to leave room for the turn. The comparison guards the
      // unsigned subtraction: with i = 1 and a larger margin, back is 0.
      const size_t back = i >= static_cast<size_t>(G::DetourMargin) ? i - G::DetourMargin : 0;
      out.resize(out.size() - (i - back));
      size_t j = i + 1;
      for (;; ++j) {
        if (j > last) return false;
        if (f.NodeBlocked(line[j])) continue;
        bool clear = true;
        // Rejoins the line at a free node only if the next two steps are clear as well, or as many
        // as remain before the goal.
        for (size_t k = 0; k < 2 && j + k + 1 <= last && clear; ++k) clear = f.StepClear(line[j + k], line[j + k + 1]);
        if (clear) break;
      }
      std::vector<IsoNode> det;
      bool reached = false;
      // A search that ran out of budget returns a partial path; that is no use as a detour, since
      // it does not rejoin the line.
      if (!Search(f, line[back], line[j], std::min(budget, G::DetourBudget), det, reached) || det.size() < 2 || !reached)
        return false;
      // The first node is skipped because it is the place where the detour leaves the line.
      out.insert(out.end(), det.begin() + 1, det.end());
      i = j;
      // After 32 detours the attempt counts as successful only if the last one ended at the goal.
      if (++detours >= 32) return i == last;
    }
    return true;
  }

  // From each node, looks for the farthest later path node that a clear staircase reaches, then
  // continues from there.
  static void Simplify(Field& f, const std::vector<IsoNode>& path, std::vector<IsoNode>& out) {
    int work = 0;
    size_t i = 0;
    const size_t n = path.size();
    while (i + 1 < n) {
      size_t next = i + 1;
      if (i + 2 < n && work < 200000) {
        int failures = 0;
        for (size_t d = 2; i + d < n; ++d) {
          work += static_cast<int>(d);
          std::vector<IsoNode> probe;
          // A success resets the failure count, so a short obstacle does not end the look-ahead;
          // six failures in a row do.
          if (Greedy(f, path[i], path[i + d], probe)) next = i + d, failures = 0;
          else if (++failures >= 6) break;
          // Work grows by the distance tried, so d = 2, 3, 4 adds 9. Once the cap is hit, the
          // remaining nodes are joined one step at a time.
          if (work >= 200000) break;
        }
      }
      if (!Greedy(f, path[i], path[next], out)) out.push_back(path[i + 1]), next = i + 1;
      i = next;
    }
  }

  bool BuildRoute(Field& f, Vec2 p, Vec2 c, int budget, std::vector<Vec2>& out, bool& reachedGoal) {
    out.clear();
    reachedGoal = false;
    IsoNode start, goal;
    if (!G::NearestFreeNode(f, p, G::StartRings, start)) return false;
    // The squared limit means 0.001 units: a ship already on its node gets no extra first corner.
    if ((G::NodeToWorld(start) - p).SqrMagnitude() > 1e-6f) out.push_back(G::NodeToWorld(start));
    const auto mn = f.bounds.min(), mx = f.bounds.max();
    // A click off the map is pulled to its edge first. If no free goal is found, the call still
    // succeeds when there is a first corner to sail to.
    if (!G::NearestFreeNode(f, {std::clamp(c.x, mn.x, mx.x), std::clamp(c.y, mn.y, mx.y)}, G::GoalRings, goal))
      return !out.empty();
    if (start == goal) return reachedGoal = true;
    std::vector<IsoNode> nodes, path;
    if (Greedy(f, start, goal, nodes)) {
      G::AppendCorners(start, nodes, out);
      return reachedGoal = true;
    }
    bool reached = false;
    if (!Search(f, start, goal, budget, path, reached) || path.size() < 2) return !out.empty();
    reachedGoal = reached;
    nodes.clear();
    if (reached) {
      const size_t legs = path.size() - 1;
      // Allows a tenth more legs, rounded up, or DetourSlackLegs if that is greater: 45 legs give
      // (45 + 9) / 10 = 5 extra.
      const size_t allowed = legs + std::max<size_t>(G::DetourSlackLegs, (legs + 9) / 10);
      if (Detours(f, start, goal, budget, nodes) && nodes.size() <= allowed && !G::Backtracks(start, goal, nodes)) {
        G::AppendCorners(start, nodes, out);
        return true;
      }
      // A rejected attempt may have left nodes behind, which would otherwise come before the
      // simplified path.
      nodes.clear();
    }
    Simplify(f, path, nodes);
    G::AppendCorners(start, nodes, out);
    return true;
  }
};

TEST(IsoRouteReference, RoutesAgreeNodeForNodeOnRandomClicksAndCrossings) {
  auto world = test::MakeMapsWorld();
  engine::World::Scope scope(*world);
  world->Step(0.016);
  const MapBox b = MapGridLayout::Instance()->GetMap(1, 1)->MapBounds();
  auto* scene = &physics::PhysicsScene::Of(*world);
  const int mask = WorldBlocker::LandMask();
  // With an empty mask the circle checks would meet nothing, and the whole map would pass as open
  // water.
  ASSERT_NE(mask, 0);
  auto land = [scene, mask](Vec2 p) { return scene->CheckCircle(p, 0.55f, mask); };
  // Fresh fields probed as the searches go: both sides must probe the same cells.
  auto mine = G::MakeField(b, land);
  auto theirs = G::MakeField(b, land);
  Reference ref;
  // The fixed seed repeats the same pairs on every run, so a reported pair number can be traced
  // again.
  std::mt19937 rng(7331);
  const Vec2 lo = b.min().xy(), hi = b.max().xy();
  std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y), angle(0, 6.2831853f), dist(10, 20);
  int searched = 0;
  for (int k = 0; k < 240; ++k) {
    // Then on prewarmed fields, as the server keeps them.
    if (k == 160) {
      // One huge step is meant to settle the whole field at once; both sides get it at the same
      // pair, so their cells remain comparable.
      mine->PrewarmStep(1 << 30);
      theirs->PrewarmStep(1 << 30);
    }
    const Vec2 from{x(rng), y(rng)};
    Vec2 to;
    if (k % 8 == 0) {
      to = {x(rng), y(rng)};  // a crossing anywhere on the map
    } else {
      const float a = angle(rng), d = dist(rng);
      to = {from.x + std::cos(a) * d, from.y + std::sin(a) * d};  // a click, maybe onto land or off the map
    }
    const int budget = k % 5 == 0 ? G::ClientBudget : G::ServerBudget;
    SCOPED_TRACE(testing::Message() << "pair " << k << " (" << from.x << "," << from.y << ") -> (" << to.x << "," << to.y << ")");
    std::vector<Vec2> a, r;
    bool ra = false, rr = false;
    const int64_t before = mine->expansions;
    const bool oa = G::BuildRoute(*mine, from, nullptr, to, budget, a, ra);
    const bool orr = ref.BuildRoute(*theirs, from, to, budget, r, rr);
    // These checks stop at the first difference. Both fields carry their probed cells over to
    // later pairs, so one divergence would cause misleading failures after it.
    ASSERT_EQ(oa, orr);
    ASSERT_EQ(ra, rr);
    ASSERT_EQ(a, r);
    ASSERT_EQ(mine->probes, theirs->probes);
    ASSERT_EQ(mine->cells, theirs->cells);
    searched += mine->expansions > before;
  }
  EXPECT_EQ(mine->expansions, ref.expansions);
  // The pairs reach the searches, not only open-water staircases.
  EXPECT_GT(searched, 10);
}

}  // namespace
