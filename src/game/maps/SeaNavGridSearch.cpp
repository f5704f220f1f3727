// Searches, node pickers and region tests on one fine grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/maps/SeaNavGrid.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;

// --- scratch ---

void SeaNavScratch::Prepare(int nodeCount) {
  // Growing replaces all four arrays with zeroed ones, so the generation can restart at 0; the
  // increment below makes it 1, which no zeroed stamp equals. A smaller grid reuses the larger
  // arrays as they are.
  if (static_cast<int>(searchG.size()) < nodeCount) {
    const auto n = static_cast<size_t>(nodeCount);
    searchG = std::vector<int>(n);
    searchParent = std::vector<int>(n);
    searchStamp = std::vector<int>(n);
    searchDir = std::vector<uint8_t>(n);
    searchGen = 0;
  }
  // A node's stamp tells its place in the current search: gen means reached and still open, -gen
  // closed, anything else is left over from an earlier search. Raising the generation thus empties
  // the arrays without touching them.
  ++searchGen;
  // At the limit the stamps are wiped and counting restarts at 1; without the wipe an old stamp
  // could equal a reused generation.
  if (searchGen >= GenerationLimit) {
    std::fill(searchStamp.begin(), searchStamp.end(), 0);
    searchGen = 1;
  }
  heapCount = 0;
}

// Binary min-heap on f in two parallel arrays, with the children of slot i at 2i + 1 and 2i + 2.
// The free slot moves up while its parent has a larger f; an equal f stops it. With 30 over 40 and
// 50, a pushed 20 starts at slot 3, passes 40 and then 30, and ends at the root.
void SeaNavScratch::HeapPush(int node, int f) {
  if (heapCount >= static_cast<int>(heapNode.size())) {
    heapNode.resize(heapNode.size() * 2);
    heapF.resize(heapF.size() * 2);
  }
  int i = heapCount++;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (!(f < heapF[static_cast<size_t>(parent)])) break;
    heapNode[static_cast<size_t>(i)] = heapNode[static_cast<size_t>(parent)];
    heapF[static_cast<size_t>(i)] = heapF[static_cast<size_t>(parent)];
    i = parent;
  }
  heapNode[static_cast<size_t>(i)] = node;
  heapF[static_cast<size_t>(i)] = f;
}

// Gives the node with the smallest f, or -1 when the heap is empty. The last entry is taken out
// and sunk from the root, lifting the smaller child at each step until no child has a smaller f.
int SeaNavScratch::HeapPop() {
  if (heapCount <= 0) return -1;
  const int root = heapNode[0];
  --heapCount;
  if (heapCount == 0) return root;
  const int node = heapNode[static_cast<size_t>(heapCount)];
  const int f = heapF[static_cast<size_t>(heapCount)];
  int i = 0;
  for (;;) {
    const int l = 2 * i + 1, r = l + 1;
    if (l >= heapCount) break;
    int child = l;
    // The last parent may have a left child alone; without the bound on r the comparison would
    // read an entry that is no longer in the heap.
    if (r < heapCount && heapF[static_cast<size_t>(r)] < heapF[static_cast<size_t>(l)]) child = r;
    if (!(heapF[static_cast<size_t>(child)] < f)) break;
    heapNode[static_cast<size_t>(i)] = heapNode[static_cast<size_t>(child)];
    heapF[static_cast<size_t>(i)] = heapF[static_cast<size_t>(child)];
    i = child;
  }
  heapNode[static_cast<size_t>(i)] = node;
  heapF[static_cast<size_t>(i)] = f;
  return root;
}

// --- estimates and tests ---

int SeaNavGrid::Heuristic(int x, int y, int tx, int ty) {
  // 15 for each remaining diagonal step, while FindPath charges 10 or 11. The overestimate pulls
  // the search towards the goal, at the price that the route found need not be the cheapest. For 4
  // across and 2 up it gives 4 * 150 / 10 = 60, against a cost of at least 40.
  return std::max(std::abs(x - tx), std::abs(y - ty)) * HeuristicWeightPercent / 10;
}

int SeaNavGrid::OctileHeuristic(int x, int y, int tx, int ty) {
  // The exact cost on an open grid with FindPathAnyAngle's steps: 5 across and 3 up give 50 + 12 =
  // 62, as do three diagonals at 14 and two straight steps at 10. Obstacles can only add to that,
  // so the estimate is not too high.
  const int dx = std::abs(x - tx), dy = std::abs(y - ty);
  return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
}

bool SeaNavGrid::SameComponent(int a, int b) const {
  // Region 0 stands for no region, so two nodes outside every region do not count as connected.
  // Only negative indices are caught here; the caller keeps them below NodeCount().
  return a >= 0 && b >= 0 && component[static_cast<size_t>(a)] != 0 &&
         component[static_cast<size_t>(a)] == component[static_cast<size_t>(b)];
}

bool SeaNavGrid::SameSafeComponent(int a, int b) {
  EnsureAnyAngle();
  return a >= 0 && b >= 0 && componentSafe8[static_cast<size_t>(a)] != 0 &&
         componentSafe8[static_cast<size_t>(a)] == componentSafe8[static_cast<size_t>(b)];
}

bool SeaNavGrid::SameComponentAt(int a, int b, int level) {
  // The split has to agree with NodeOk: up to level 2 the safe nodes and their regions decide,
  // from 3 on the clearance and the roomy regions.
  if (level < 3) return SameSafeComponent(a, b);
  EnsureAnyAngle();
  return a >= 0 && b >= 0 && componentRoomy8[static_cast<size_t>(a)] != 0 &&
         componentRoomy8[static_cast<size_t>(a)] == componentRoomy8[static_cast<size_t>(b)];
}

bool SeaNavGrid::NodeOk(int i, int level) const {
  // Reads the maps without building them, so the callers here run EnsureAnyAngle first. The index
  // must be a node of the grid.
  if (level > 2) return clearance[static_cast<size_t>(i)] >= level;
  return safe[static_cast<size_t>(i)] == 1;
}

int SeaNavGrid::RoundedNode(Vec2 world) const {
  // A point 0.5 units right of Origin gives 0.5 / 0.1825 = 2.74, so column 3; in row 2 of a grid
  // 100 wide that is node 3 + 2 * 100 = 203.
  const int x = util::RoundToInt((world.x - Origin.x) / Spacing);
  const int y = util::RoundToInt((world.y - Origin.y) / Spacing);
  return InGrid(x, y) ? x + y * Width : -1;
}

bool SeaNavGrid::IsSafeWorld(Vec2 world) const {
  const int i = RoundedNode(world);
  return i >= 0 && safe[static_cast<size_t>(i)] == 1;
}

bool SeaNavGrid::IsClearWorld(Vec2 world, int level) {
  EnsureAnyAngle();
  const int i = RoundedNode(world);
  return i >= 0 && NodeOk(i, level);
}

// --- searches ---

bool SeaNavGrid::FindPath(int start, int goal, int maxExpansions, std::vector<int>& nodes) {
  nodes.clear();
  // These refusals come before the search because a goal in another region would otherwise be
  // given up only after expanding what start can reach. The list is already cleared, so a failure
  // leaves it empty.
  if (start < 0 || goal < 0 || start >= NodeCount() || goal >= NodeCount()) return false;
  if (state[static_cast<size_t>(start)] != Free || state[static_cast<size_t>(goal)] != Free) return false;
  if (!SameComponent(start, goal)) return false;
  SeaNavScratch& s = *scratch_;
  s.Prepare(NodeCount());
  const int gen = s.searchGen;
  const int gx = goal % Width, gy = goal / Width;
  s.searchG[static_cast<size_t>(start)] = 0;
  s.searchStamp[static_cast<size_t>(start)] = gen;
  s.searchParent[static_cast<size_t>(start)] = -1;
  // 255 equals no direction index, so the first step costs 10 whichever way it goes.
  s.searchDir[static_cast<size_t>(start)] = 255;
  s.HeapPush(start, Heuristic(start % Width, start / Width, gx, gy));
  int expansions = 0;
  auto blockedAt = [this](int x, int y) { return state[static_cast<size_t>(x + y * Width)] == Blocked; };
  for (;;) {
    if (s.heapCount == 0) return false;
    const int cur = s.HeapPop();
    // An entry's f cannot be lowered inside the heap, so a node reached more cheaply is pushed
    // again. The cheaper copy comes out first and closes the node; older copies are dropped here
    // and do not count as expansions.
    if (s.searchStamp[static_cast<size_t>(cur)] == -gen) continue;
    s.searchStamp[static_cast<size_t>(cur)] = -gen;
    if (cur == goal) break;
    // The goal test comes first, so arriving costs no expansion: start equal to goal succeeds even
    // with a limit of 0.
    if (++expansions > maxExpansions) return false;
    const int x = cur % Width, y = cur / Width;
    const int g = s.searchG[static_cast<size_t>(cur)];
    const int dirIn = s.searchDir[static_cast<size_t>(cur)];
    for (int j = 0; j < 4; ++j) {
      const int dx = SeaGridNav::DiagDirs[j].x, dy = SeaGridNav::DiagDirs[j].y;
      const int nx = x + dx, ny = y + dy;
      if (!InGrid(nx, ny)) continue;
      const int n = nx + ny * Width;
      if (state[static_cast<size_t>(n)] != Free) continue;
      if (s.searchStamp[static_cast<size_t>(n)] == -gen) continue;
      // A diagonal step passes between two side nodes and is refused only when both are Blocked,
      // so a route may pass one blocked corner.
      if (blockedAt(nx, y) && blockedAt(x, ny)) continue;
      const int newG = g + (j == dirIn ? 11 : 10);
      if (s.searchStamp[static_cast<size_t>(n)] == gen && newG >= s.searchG[static_cast<size_t>(n)]) continue;
      s.searchStamp[static_cast<size_t>(n)] = gen;
      s.searchG[static_cast<size_t>(n)] = newG;
      s.searchParent[static_cast<size_t>(n)] = cur;
      s.searchDir[static_cast<size_t>(n)] = static_cast<uint8_t>(j);
      s.HeapPush(n, newG + Heuristic(nx, ny, gx, gy));
    }
  }
  // The parents lead from the goal back to the start, whose parent is -1, hence the reversal. Both
  // ends are in the result.
  for (int at = goal; at != -1; at = s.searchParent[static_cast<size_t>(at)]) nodes.push_back(at);
  std::reverse(nodes.begin(), nodes.end());
  return true;
}

bool SeaNavGrid::FindPathAnyAngle(int start, int goal, int maxExpansions, std::vector<int>& nodes, int level) {
  EnsureAnyAngle();
  nodes.clear();
  if (start < 0 || goal < 0 || start >= NodeCount() || goal >= NodeCount()) return false;
  if (!NodeOk(start, level) || !NodeOk(goal, level) || !SameComponentAt(start, goal, level)) return false;
  SeaNavScratch& s = *scratch_;
  s.Prepare(NodeCount());
  const int gen = s.searchGen;
  const int gx = goal % Width, gy = goal / Width;
  s.searchG[static_cast<size_t>(start)] = 0;
  s.searchStamp[static_cast<size_t>(start)] = gen;
  s.searchParent[static_cast<size_t>(start)] = -1;
  s.HeapPush(start, OctileHeuristic(start % Width, start / Width, gx, gy));
  static constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  int expansions = 0;
  for (;;) {
    if (s.heapCount == 0) return false;
    const int cur = s.HeapPop();
    if (s.searchStamp[static_cast<size_t>(cur)] == -gen) continue;
    s.searchStamp[static_cast<size_t>(cur)] = -gen;
    if (cur == goal) break;
    if (++expansions > maxExpansions) return false;
    const int x = cur % Width, y = cur / Width;
    const int g = s.searchG[static_cast<size_t>(cur)];
    for (int j = 0; j < 8; ++j) {
      const int dx = kSteps[j][0], dy = kSteps[j][1];
      const int nx = x + dx, ny = y + dy;
      if (!InGrid(nx, ny)) continue;
      const int n = nx + ny * Width;
      if (!NodeOk(n, level) || s.searchStamp[static_cast<size_t>(n)] == -gen) continue;
      const bool diagonal = dx != 0 && dy != 0;
      // Stricter than FindPath: both side nodes must meet the level, so a diagonal does not clip a
      // corner with too little room.
      if (diagonal && !(NodeOk(nx + y * Width, level) && NodeOk(x + ny * Width, level))) continue;
      const int newG = g + (diagonal ? 14 : 10);
      if (s.searchStamp[static_cast<size_t>(n)] == gen && s.searchG[static_cast<size_t>(n)] <= newG) continue;
      s.searchStamp[static_cast<size_t>(n)] = gen;
      s.searchG[static_cast<size_t>(n)] = newG;
      s.searchParent[static_cast<size_t>(n)] = cur;
      s.HeapPush(n, newG + OctileHeuristic(nx, ny, gx, gy));
    }
  }
  for (int at = goal; at != -1; at = s.searchParent[static_cast<size_t>(at)]) nodes.push_back(at);
  std::reverse(nodes.begin(), nodes.end());
  return true;
}

// --- node pickers ---

int SeaNavGrid::PickNode(Vec2 world, const PointTest& isBlocked, int parity) {
  // Rounding down gives the corner of the point's cell with the lowest x and y, so r = 0 looks at
  // the cell's four corners and r = 3 at 8 x 8 nodes. The first square that yields a node ends the
  // search.
  const int cx = static_cast<int>(std::floor((world.x - Origin.x) / Spacing));
  const int cy = static_cast<int>(std::floor((world.y - Origin.y) / Spacing));
  int best = -1;
  float bestD = 0;
  for (int r = 0; r <= 3; ++r) {
    for (int x = cx - r; x <= cx + 1 + r; ++x)
      for (int y = cy - r; y <= cy + 1 + r; ++y) {
        if (!InGrid(x, y)) continue;
        const int i = x + y * Width;
        if (state[static_cast<size_t>(i)] != Free) continue;
        // A negative parity takes either kind. Diagonal steps leave (x + y) & 1 unchanged, so a
        // caller passes 0 or 1 to get a node that FindPath can join to another of that parity.
        if (parity >= 0 && ((x + y) & 1) != parity) continue;
        const Vec2 p = NodeToWorld(i);
        const float d = Vec2::Distance(world, p);
        if (best >= 0 && !(d < bestD)) continue;
        // The segment test comes last, so it runs only for nodes nearer than the best so far.
        if (!SeaGridNav::IsSegmentClear(world, p, isBlocked)) continue;
        best = i;
        bestD = d;
      }
    if (best >= 0) return best;
  }
  return -1;
}

int SeaNavGrid::RingSearch(Vec2 world, const PointTest& isBlocked, int maxRing,
                           const std::function<bool(int)>& accept) const {
  const int cx = util::RoundToInt((world.x - Origin.x) / Spacing);
  const int cy = util::RoundToInt((world.y - Origin.y) / Spacing);
  int best = -1;
  float bestD = 0;
  for (int r = 0; r <= maxRing; ++r) {
    for (int x = cx - r; x <= cx + r; ++x)
      for (int y = cy - r; y <= cy + r; ++y) {
        // Only the outline of the square is new at this r; the nodes inside it were tried on
        // smaller rings. The first ring with an accepted node in a clear line ends the search.
        if (std::max(std::abs(x - cx), std::abs(y - cy)) != r || !InGrid(x, y)) continue;
        const int i = x + y * Width;
        if (!accept(i)) continue;
        const Vec2 p = NodeToWorld(i);
        const float d = Vec2::Distance(world, p);
        if (best >= 0 && !(d < bestD)) continue;
        if (!SeaGridNav::IsSegmentClear(world, p, isBlocked)) continue;
        best = i;
        bestD = d;
      }
    if (best >= 0) return best;
  }
  return -1;
}

int SeaNavGrid::PickSafeNode(Vec2 world, const PointTest& isBlocked) {
  return RingSearch(world, isBlocked, 4, [this](int i) { return safe[static_cast<size_t>(i)] == 1; });
}

int SeaNavGrid::PickNodeAt(Vec2 world, const PointTest& isBlocked, int level, int maxRing) {
  EnsureAnyAngle();
  // Up to level 2 NodeOk makes the same test as PickSafeNode, so both ways give the same node.
  if (level <= 2 && maxRing == 4) return PickSafeNode(world, isBlocked);
  return RingSearch(world, isBlocked, maxRing, [this, level](int i) { return NodeOk(i, level); });
}

int SeaNavGrid::ClosestReachableNode(Vec2 world, int fromNode) const {
  if (fromNode < 0 || fromNode >= NodeCount() || component[static_cast<size_t>(fromNode)] == 0) return -1;
  const uint16_t region = component[static_cast<size_t>(fromNode)];
  const int parity = ParityOf(fromNode);
  const int cx = util::RoundToInt((world.x - Origin.x) / Spacing);
  const int cy = util::RoundToInt((world.y - Origin.y) / Spacing);
  // Enough rings to cover the grid even from a point outside it: with Width 100 and cx = -10 the
  // width asks for 110 + 1 = 111.
  const int R = std::max(std::max(Height - cy, cy), std::max(Width - cx, cx)) + 1;
  if (R < 0) return -1;
  int best = -1;
  float bestD = 0;
  auto consider = [&](int x, int y) {
    // The region alone does not settle it: diagonal steps keep the parity, so from a node with x +
    // y = 7 only odd sums can be reached.
    if (!InGrid(x, y) || ((x + y) & 1) != parity) return;
    const int i = x + y * Width;
    if (component[static_cast<size_t>(i)] != region) return;
    const float d = Vec2::Distance(world, NodeToWorld(i));
    if (best < 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  };
  for (int r = 0; r <= R; ++r) {
    // Rounding moves the centre by at most half a spacing per axis, so nodes on ring r are more
    // than r - 1 spacings away. A best of 0.3 goes on at r = 2 (0.1825) and stops at r = 3
    // (0.365).
    if (best >= 0 && bestD < static_cast<float>(r - 1) * Spacing) return best;
    if (r == 0) {
      consider(cx, cy);
      continue;
    }
    for (int x = cx - r; x <= cx + r; ++x) {
      consider(x, cy - r);
      consider(x, cy + r);
    }
    // The corners were already considered with the two rows, so the columns leave them out.
    for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
      consider(cx - r, y);
      consider(cx + r, y);
    }
  }
  return best;
}

int SeaNavGrid::ClosestReachableSafeNode(Vec2 world, int fromNode) {
  EnsureAnyAngle();
  // The same outward search and stop rule as ClosestReachableNode, over the safe regions. Parity
  // plays no part, since the any-angle search also steps straight.
  if (fromNode < 0 || fromNode >= NodeCount() || componentSafe8[static_cast<size_t>(fromNode)] == 0) return -1;
  const uint16_t region = componentSafe8[static_cast<size_t>(fromNode)];
  const int cx = util::RoundToInt((world.x - Origin.x) / Spacing);
  const int cy = util::RoundToInt((world.y - Origin.y) / Spacing);
  const int R = std::max(std::max(Height - cy, cy), std::max(Width - cx, cx)) + 1;
  if (R < 0) return -1;
  int best = -1;
  float bestD = 0;
  for (int r = 0; r <= R; ++r) {
    if (best >= 0 && bestD < static_cast<float>(r - 1) * Spacing) break;
    for (int x = cx - r; x <= cx + r; ++x)
      for (int y = cy - r; y <= cy + r; ++y) {
        if (std::max(std::abs(x - cx), std::abs(y - cy)) != r || !InGrid(x, y)) continue;
        const int i = x + y * Width;
        if (componentSafe8[static_cast<size_t>(i)] != region) continue;
        const float d = Vec2::Distance(world, NodeToWorld(i));
        if (best < 0 || d < bestD) {
          best = i;
          bestD = d;
        }
      }
  }
  return best;
}

}  // namespace tdw
