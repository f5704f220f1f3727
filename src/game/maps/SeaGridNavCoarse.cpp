// The small best-first search on the coarse lattice (nodes every half cell, diagonal steps
// only) that finds short detours round small obstacles without building a grid.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "game/maps/SeaGridNav.h"

namespace tdw {

using engine::Vec2;

namespace {

// The casts through uint32_t keep a negative y from spreading its sign bits over x: (1, -1) gives
// 0x00000001FFFFFFFF.
uint64_t NodeKey(GridInt2 n) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(n.x)) << 32) | static_cast<uint32_t>(n.y);
}

constexpr int kMaxReconstructSteps = 200000;

}  // namespace

bool SeaGridNav::PathHeap::Less(int a, int b) const {
  const PathNode& x = nodes_[static_cast<size_t>(a)];
  const PathNode& y = nodes_[static_cast<size_t>(b)];
  if (x.F() != y.F()) return x.F() < y.F();
  // With equal totals the node with the smaller estimate, the one nearer the goal, comes out
  // first.
  return x.h < y.h;
}

void SeaGridNav::PathHeap::Swap(int a, int b) {
  PathNode& x = nodes_[static_cast<size_t>(items[static_cast<size_t>(a)])];
  PathNode& y = nodes_[static_cast<size_t>(items[static_cast<size_t>(b)])];
  std::swap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
  // Both indices must move with the items, since SortUp and SortDown find a node's place through
  // heapIndex.
  std::swap(x.heapIndex, y.heapIndex);
}

void SeaGridNav::PathHeap::SortUp(int node) {
  int i = nodes_[static_cast<size_t>(node)].heapIndex;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (!Less(items[static_cast<size_t>(i)], items[static_cast<size_t>(parent)])) break;
    Swap(i, parent);
    i = parent;
  }
}

void SeaGridNav::PathHeap::SortDown(int node) {
  int i = nodes_[static_cast<size_t>(node)].heapIndex;
  const int n = Count();
  for (;;) {
    const int l = 2 * i + 1, r = l + 1;
    if (l >= n) break;
    int child = l;
    if (r < n && Less(items[static_cast<size_t>(r)], items[static_cast<size_t>(l)])) child = r;
    if (!Less(items[static_cast<size_t>(child)], items[static_cast<size_t>(i)])) break;
    Swap(i, child);
    i = child;
  }
}

void SeaGridNav::PathHeap::Add(int node) {
  PathNode& p = nodes_[static_cast<size_t>(node)];
  p.inOpen = true;
  p.heapIndex = Count();
  items.push_back(node);
  SortUp(node);
}

// Needs a heap that is not empty. The last item moves to the root and sinks from there; removing
// the only item skips that.
int SeaGridNav::PathHeap::RemoveFirst() {
  const int first = items.front();
  const int lastItem = items.back();
  items.pop_back();
  if (!items.empty()) {
    items.front() = lastItem;
    nodes_[static_cast<size_t>(lastItem)].heapIndex = 0;
    SortDown(lastItem);
  }
  PathNode& p = nodes_[static_cast<size_t>(first)];
  p.inOpen = false;
  p.heapIndex = -1;
  return first;
}

bool SeaGridNav::IsBlockedNode(GridInt2 node, const PointTest& isBlocked) {
  return isBlocked && isBlocked(NodeToWorld(node));
}

// A diagonal step changes both coordinates by one and costs at least 10, so the larger difference
// times 10 never overstates the rest: (0, 0) to (5, 3) gives 50.
int SeaGridNav::Heuristic(GridInt2 a, GridInt2 b) { return 10 * std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// A limit of 160000 becomes 1500, and a limit of 10 becomes 1000.
int SeaGridNav::CoarseBudget(int maxSearchNodes) { return std::clamp(maxSearchNodes, 1000, CoarseAStarBudget); }

bool SeaGridNav::TryFindNearestFreeNode(GridInt2 blocked, const PointTest& isBlocked, int minI, int maxI, int minJ,
                                        int maxJ, GridInt2& result) {
  // Searches square rings outward, at most 120 nodes away on either axis. Within a ring the
  // smallest i wins, then the smallest j, so the choice does not vary between runs.
  for (int r = 1; r <= 120; ++r) {
    for (int i = -r; i <= r; ++i) {
      for (int j = -r; j <= r; ++j) {
        if (std::max(std::abs(i), std::abs(j)) != r) continue;
        const GridInt2 c{blocked.x + i, blocked.y + j};
        if (c.x < minI || c.x > maxI || c.y < minJ || c.y > maxJ) continue;
        // Diagonal steps keep x + y even or odd. Cell centres have even sums, so an odd node
        // cannot be reached from one.
        if (((c.x + c.y) & 1) != 0) continue;
        if (IsBlockedNode(c, isBlocked)) continue;
        result = c;
        return true;
      }
    }
  }
  result = blocked;
  return false;
}

// Searches between the cell centres nearest the two points, each moved to a free node if blocked,
// then joins fromWorld to the result. Straight runs are not merged into long legs.
bool SeaGridNav::BuildAStarPath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, const MapBox& searchBounds,
                                int maxNodes, std::vector<Vec2>& output) {
  output.clear();
  const Vec2 lo = searchBounds.min().xy(), hi = searchBounds.max().xy();
  int minI = 0, maxI = 0, minJ = 0, maxJ = 0;
  bool firstCorner = true;
  for (const Vec2 c : {lo, Vec2{hi.x, lo.y}, Vec2{lo.x, hi.y}, hi}) {
    const GridInt2 n = WorldToNode(c);
    if (firstCorner) {
      minI = maxI = n.x;
      minJ = maxJ = n.y;
      firstCorner = false;
    }
    minI = std::min(minI, n.x);
    maxI = std::max(maxI, n.x);
    minJ = std::min(minJ, n.y);
    maxJ = std::max(maxJ, n.y);
  }
  minI -= 2;
  maxI += 2;
  minJ -= 2;
  maxJ += 2;
  auto clampNode = [&](GridInt2 n) { return GridInt2{std::clamp(n.x, minI, maxI), std::clamp(n.y, minJ, maxJ)}; };
  const GridInt2 fromCell = WorldToCell(fromWorld), toCell = WorldToCell(toWorld);
  // Nodes lie half a cell apart, so the centre of cell (i, j) is node (2i, 2j).
  GridInt2 start = clampNode({2 * fromCell.x, 2 * fromCell.y});
  GridInt2 goal = clampNode({2 * toCell.x, 2 * toCell.y});
  if (IsBlockedNode(goal, isBlocked) && !TryFindNearestFreeNode(goal, isBlocked, minI, maxI, minJ, maxJ, goal))
    return false;
  if (IsBlockedNode(start, isBlocked) && !TryFindNearestFreeNode(start, isBlocked, minI, maxI, minJ, maxJ, start))
    return false;
  if (start == goal) {
    output.push_back(NodeToWorld(start));
    return true;
  }

  std::vector<PathNode> nodes;
  nodes.reserve(4096);
  std::unordered_map<uint64_t, int> index;
  index.reserve(4096);
  PathHeap heap(nodes);
  auto blockedAt = [&](GridInt2 n) { return IsBlockedNode(n, isBlocked); };
  {
    PathNode s;
    s.pos = start;
    s.parent = start;
    s.h = Heuristic(start, goal);
    nodes.push_back(s);
    index.emplace(NodeKey(start), 0);
    heap.Add(0);
  }
  int pops = 0;
  bool found = false;
  while (heap.Count() > 0) {
    if (++pops > maxNodes) {
      output.clear();
      return false;
    }
    const int cur = heap.RemoveFirst();
    // A copy, because push_back below can move the storage and leave a reference dangling.
    const PathNode node = nodes[static_cast<size_t>(cur)];
    if (node.pos == goal) {
      found = true;
      break;
    }
    nodes[static_cast<size_t>(cur)].closed = true;
    for (const GridInt2 d : DiagDirs) {
      const GridInt2 n{node.pos.x + d.x, node.pos.y + d.y};
      if (n.x < minI || n.x > maxI || n.y < minJ || n.y > maxJ) continue;
      auto it = index.find(NodeKey(n));
      if (it != index.end() && nodes[static_cast<size_t>(it->second)].closed) continue;
      if (blockedAt(n)) continue;
      // A diagonal step passes between two side nodes; it is refused here only when both are
      // blocked.
      if (blockedAt({node.pos.x + d.x, node.pos.y}) && blockedAt({node.pos.x, node.pos.y + d.y})) continue;
      const bool isStart = node.cameFrom == GridInt2{0, 0};
      // Going straight on costs 11 and turning costs 10, so of routes with equal step counts the
      // one with more turns is cheaper. A zero cameFrom marks the start, since no step direction
      // is zero.
      const int cost = isStart ? 10 : (d == node.cameFrom ? 11 : 10);
      const int newG = node.g + cost;
      if (it != index.end()) {
        const PathNode& existing = nodes[static_cast<size_t>(it->second)];
        if (existing.inOpen && existing.g <= newG) continue;
      }
      // Both end nodes can be free with a blocked spot between them, so the midpoint is tested
      // too.
      if (isBlocked && isBlocked((NodeToWorld(node.pos) + NodeToWorld(n)) * 0.5f)) continue;
      int ni;
      if (it == index.end()) {
        ni = static_cast<int>(nodes.size());
        PathNode fresh;
        fresh.pos = n;
        fresh.parent = n;
        nodes.push_back(fresh);
        index.emplace(NodeKey(n), ni);
      } else {
        ni = it->second;
      }
      PathNode& p = nodes[static_cast<size_t>(ni)];
      p.parent = node.pos;
      p.cameFrom = d;
      p.g = newG;
      p.h = Heuristic(n, goal);
      // The new g is lower and h is unchanged, so an open node can only move up the heap.
      if (p.inOpen)
        heap.UpdateItem(ni);
      else
        heap.Add(ni);
    }
  }
  if (!found) return false;

  // Reconstruct: parents from the goal back to the start, then forward without the start.
  std::vector<GridInt2> chain;
  GridInt2 at = goal;
  for (int steps = 0; steps < kMaxReconstructSteps; ++steps) {
    chain.push_back(at);
    if (at == start) break;
    auto it = index.find(NodeKey(at));
    if (it == index.end()) break;
    at = nodes[static_cast<size_t>(it->second)].parent;
  }
  std::reverse(chain.begin(), chain.end());
  for (size_t i = 1; i < chain.size(); ++i) output.push_back(NodeToWorld(chain[i]));
  if (output.empty()) return false;

  // Entry leg: the leg arriving at the first node is the one better aligned with the path.
  const Vec2 align = output.size() >= 2 ? output[1] - output[0] : output[0] - fromWorld;
  std::vector<Vec2> entry;
  // The start node is left out, so this leg runs from the true position to the first kept node.
  // Two entries mean a corner is needed in between; fewer add no point.
  if (TryAppendExact45(fromWorld, output[0], entry, isBlocked, align, false)) {
    if (entry.size() == 2) output.insert(output.begin(), entry[0]);
    // If the first two legs of the path point the same way, the point between them is dropped.
    if (output.size() >= 3 && IsSameDirection(output[1] - output[0], output[2] - output[1]))
      output.erase(output.begin() + 1);
    return true;
  }
  // Without clear 45-degree legs, a clear straight one will do and needs no extra point.
  if (IsSegmentClear(fromWorld, output[0], isBlocked)) return true;
  output.clear();
  return false;
}

}  // namespace tdw
