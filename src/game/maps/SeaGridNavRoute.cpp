// The route builder: a ladder of path builders from the cheapest to the dearest, with the
// repairs of a start or destination in land and the final approach to the exact destination.
#include <cmath>

#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaGridNavDetail.h"
#include "game/maps/SeaNavGrid.h"

namespace tdw {

using engine::Vec2;

namespace {

// An empty test means that nothing is blocked.
bool Blocked(const SeaGridNav::PointTest& t, Vec2 p) { return t && t(p); }

constexpr float kTwoPi = 6.2832f;
constexpr float kRingProbeSpacing = 0.27375f;
constexpr float kSqrt2 = 1.4142135f;

}  // namespace

bool SeaGridNav::TryFindNearestFreeWorld(Vec2 start, const PointTest& isBlocked, Vec2& result, float maxRadius) {
  // Searches rings outward, so the first hit is nearest to within about one ring step. On failure
  // result stays at start, which is blocked.
  result = start;
  if (!isBlocked || !isBlocked(start)) return true;
  if (maxRadius < HalfCell) return false;
  for (float r = HalfCell; r <= maxRadius; r += HalfCell) {
    // Larger rings get more probes so the gap along the circle stays the same: r = 2 gives
    // ceil(12.566 / 0.27375) = 46. Tiny rings still get 8.
    const int n = std::max(8, static_cast<int>(std::ceil(r * kTwoPi / kRingProbeSpacing)));
    for (int i = 0; i < n; ++i) {
      const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
      const Vec2 p = start + Vec2{std::cos(theta), std::sin(theta)} * r;
      if (!isBlocked(p)) {
        result = p;
        return true;
      }
    }
  }
  return false;
}

bool SeaGridNav::TryFindNearestFreeDiagonal(Vec2 start, const PointTest& isBlocked, Vec2& result, float maxRadius) {
  // Unlike the full ring search, this looks only along the axisDirs rays, so the point found lies
  // on one straight leg from start.
  result = start;
  if (!isBlocked || !isBlocked(start)) return true;
  for (float r = HalfCell; r <= maxRadius; r += HalfCell) {
    for (const Vec2 d : axisDirs) {
      // The factor makes r a per-axis distance: a unit diagonal scaled by r times the square root
      // of 2 moves r in x and r in y.
      const Vec2 p = start + d * (r * kSqrt2);
      if (!isBlocked(p)) {
        result = p;
        return true;
      }
    }
  }
  return false;
}

void SeaGridNav::CollectFreeDiagonalCandidates(Vec2 start, const PointTest& isBlocked, std::vector<Vec2>& output,
                                               int maxCandidates, float maxRadius, const PointTest& isSolid) {
  // Gives the nearest rings first, so later callers try the shortest escapes first. The start
  // itself is not a candidate.
  output.clear();
  for (float r = HalfCell; r <= maxRadius && static_cast<int>(output.size()) < maxCandidates; r += HalfCell) {
    for (const Vec2 d : axisDirs) {
      if (static_cast<int>(output.size()) >= maxCandidates) break;
      const Vec2 p = start + d * (r * kSqrt2);
      if (Blocked(isBlocked, p)) continue;
      // A free point across a solid is no use, since the ship would have to sail through it to get
      // there.
      if (isSolid && SegmentHitsSolid(start, p, isSolid)) continue;
      output.push_back(p);
    }
  }
}

void SeaGridNav::AddPocketEscapeCandidates(SeaNavGrid& grid, int startNode, Vec2 fromWorld, const PointTest& isBlocked,
                                           const PointTest& isSolid, std::vector<Vec2>& candidates) {
  std::vector<Vec2> points;
  // Helps a start that floats free but whose water does not lead to the goal. Nearby points in
  // another region become extra starts: up to 12 are gathered within 4.0 and at most 4 are added.
  CollectFreeDiagonalCandidates(fromWorld, isBlocked, points, 12, 4.0f, isSolid);
  int added = 0;
  for (const Vec2 p : points) {
    if (added >= 4) break;
    const int node = grid.PickNode(p, isBlocked, -1);
    if (node < 0) continue;
    // A point in the start's own region would fail in the same way. With startNode -1 there is no
    // region to compare, so any point with a node will do.
    if (startNode >= 0 && grid.SameComponent(startNode, node)) continue;
    candidates.push_back(p);
    ++added;
  }
}

void SeaGridNav::SmoothGridPath(const SeaNavGrid* grid, const std::vector<int>& nodes, Vec2 start,
                                const PointTest& isBlocked, int zigzagTightness, std::vector<Vec2>& output) {
  output.clear();
  if (!grid || nodes.empty()) return;
  // The long legs are tested against the safe nodes alone, which avoids the caller's land test on
  // each probe. That test is used only in the fallback.
  const PointTest unsafe = [grid](Vec2 p) { return !grid->IsSafeWorld(p); };
  seagrid_detail::SmoothFarthest(
      start, static_cast<int>(nodes.size()), [&](int i) { return grid->NodeToWorld(nodes[static_cast<size_t>(i)]); },
      [&](Vec2 a, Vec2 b, std::vector<Vec2>& legs) { return TryConnect(a, b, unsafe, zigzagTightness, legs); },
      [&](Vec2 a, Vec2 b, std::vector<Vec2>& legs) {
        // If even this fails, one direct leg to the node keeps the path unbroken.
        if (!TryConnect(a, b, isBlocked, zigzagTightness, legs)) legs.assign(1, b);
      },
      output);
}

void SeaGridNav::AppendFinalApproach(std::vector<Vec2>& path, Vec2 shipPos, Vec2 target, const PointTest& isBlocked) {
  if (path.empty()) {
    TryAppendExact45(shipPos, target, path, isBlocked, target - shipPos, true);
    return;
  }
  // Practically there already: moving the last point avoids a tiny extra leg.
  if (Vec2::Distance(path.back(), target) <= 0.005f) {
    path.back() = target;
    return;
  }
  // The point before path[i], with the ship's position standing before the first one. It gives the
  // heading on arrival.
  auto before = [&](size_t i) { return i == 0 ? shipPos : path[i - 1]; };
  std::vector<Vec2> legs;
  size_t pIndex = 0;
  bool accepted = false;
  // First tries to drop the last point and go to the target from the one before it, which removes
  // a small detour to a grid node. The last point is kept only if that fails.
  if (path.size() >= 2) {
    pIndex = path.size() - 2;
    const Vec2 p = path[pIndex];
    const Vec2 incoming = p - before(pIndex);
    if (TryAppendExact45(p, target, legs, isBlocked, incoming, true) && !legs.empty()) {
      const Vec2 first = legs.front() - p;
      // A negative dot product is a turn of more than 90 degrees: arriving by (1,1), leaving by
      // (-1,1) gives 0 and is allowed, while (-1,-1) is refused.
      const bool turnsBack = incoming.Magnitude() > 1e-4f && first.Magnitude() > 1e-4f &&
                             Vec2::Dot(incoming.Normalized(), first.Normalized()) < 0;
      if (!turnsBack) {
        path.pop_back();
        path.insert(path.end(), legs.begin(), legs.end());
        accepted = true;
      }
    }
  }
  if (!accepted) {
    legs.clear();
    pIndex = path.size() - 1;
    const Vec2 p = path[pIndex];
    if (TryAppendExact45(p, target, legs, isBlocked, p - before(pIndex), true) && !legs.empty()) {
      path.insert(path.end(), legs.begin(), legs.end());
      accepted = true;
    }
  }
  // Both branches leave the joint at pIndex with the new legs right after it. If the heading does
  // not change there, the point is superfluous.
  if (accepted && pIndex > 0 && pIndex + 1 < path.size() &&
      IsSameDirection(path[pIndex] - path[pIndex - 1], path[pIndex + 1] - path[pIndex]))
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(pIndex));
}

bool SeaGridNav::BuildRoute(Vec2 fromWorld, Vec2 destination, const PointTest& isBlocked, const PointTest& isSolid,
                            const MapBox& searchBounds, int maxSearchNodes, int zigzagTightness,
                            bool clampBlockedDestinationToNearestFree, std::vector<Vec2>& output,
                            const GridSupplier& fineGrid, bool preferAnyAngle) {
  // Packs the loose arguments into a request for the overload below, so both entries share one
  // route builder.
  RouteRequest r;
  r.fromWorld = fromWorld;
  r.destination = destination;
  r.isBlocked = isBlocked;
  r.isSolid = isSolid;
  r.searchBounds = searchBounds;
  r.maxSearchNodes = maxSearchNodes;
  r.zigzagTightness = zigzagTightness;
  r.clampBlockedDestinationToNearestFree = clampBlockedDestinationToNearestFree;
  r.fineGrid = fineGrid;
  r.preferAnyAngle = preferAnyAngle;
  return BuildRoute(r, output);
}

bool SeaGridNav::BuildRoute(const RouteRequest& q, std::vector<Vec2>& output) {
  output.clear();
  const PointTest& isBlocked = q.isBlocked;
  const int zig = q.zigzagTightness;
  const Vec2 from = q.fromWorld;
  Vec2 destination = q.destination;
  // If no free point lies within 8.0, the blocked destination stays. The route may still lead near
  // it, but the final approach at the end is left out.
  if (q.clampBlockedDestinationToNearestFree && Blocked(isBlocked, destination)) {
    Vec2 free;
    if (TryFindNearestFreeWorld(destination, isBlocked, free, 8.0f)) destination = free;
  }
  std::vector<Vec2> candidates;
  candidates.reserve(8);
  bool startWasFree = true;
  if (Blocked(isBlocked, from)) {
    // A start in land is replaced by up to four free points near it, each tried in turn as the
    // real beginning of the route.
    CollectFreeDiagonalCandidates(from, isBlocked, candidates, 4, 8.0f, q.isSolid);
    startWasFree = false;
  } else {
    candidates.push_back(from);
  }
  // With no free point around, the blocked start is tried all the same.
  if (candidates.empty()) candidates.push_back(from);
  const int coarseBudget = CoarseBudget(q.maxSearchNodes);

  std::shared_ptr<SeaNavGrid> grid;
  bool gridAsked = false;
  // The fine grid can be dear to build, so it is asked for only when a rung needs it. The separate
  // flag also remembers a null answer, so the supplier is called once at most.
  auto fine = [&]() -> SeaNavGrid* {
    if (!gridAsked) {
      gridAsked = true;
      if (q.fineGrid) grid = q.fineGrid();
    }
    return grid.get();
  };

  std::vector<Vec2> route, coarse, smoothed;
  std::vector<int> nodes;
  Vec2 chosen = from;
  bool exact = true;
  bool found = false;
  // The size is read anew on each turn because pocket escapes may be appended while the loop runs.
  for (size_t ci = 0; ci < candidates.size() && !found; ++ci) {
    // A copy, not a reference: appending to candidates can move its storage.
    const Vec2 c = candidates[ci];
    // An earlier candidate may have settled for a substitute goal, so the flag starts afresh.
    exact = true;
    // One rung of the ladder: done with a route, on to the next candidate with an empty one
    // (at once), or on to the next rung.
    enum class Rung { Next, Found, NextCandidate };
    auto outcome = [&](bool ok) { return !ok ? Rung::Next : (route.empty() ? Rung::NextCandidate : Rung::Found); };
    Rung rung = Rung::Next;
    if (q.preferAnyAngle) {
      rung = outcome((IsSegmentClear(c, destination, isBlocked) && BuildGridPath(c, destination, isBlocked, route, zig)) ||
                     BuildLinePath(c, destination, isBlocked, route, zig));
      if (rung == Rung::Next) {
        // Tried before the general grid path, so that islands are rounded by the any-angle builder
        // whenever a fine grid exists.
        if (SeaNavGrid* g = fine()) rung = outcome(TryAnyAngleRoute(*g, c, destination, isBlocked, zig, nodes, route));
      }
      if (rung == Rung::Next) rung = outcome(BuildGridPath(c, destination, isBlocked, route, zig));
    } else {
      rung = outcome(BuildGridPath(c, destination, isBlocked, route, zig) ||
                     BuildLinePath(c, destination, isBlocked, route, zig));
    }
    if (rung == Rung::Next && BuildAStarPath(c, destination, isBlocked, q.searchBounds, coarseBudget, coarse)) {
      SmoothPolyline(c, coarse, isBlocked, zig, smoothed);
      // Smoothing may give nothing; the raw coarse path is still usable then.
      route = smoothed.empty() ? coarse : smoothed;
      rung = outcome(true);
    }
    if (rung == Rung::Next) {
      SeaNavGrid* g = fine();
      if (!g) continue;
      // Only the ship's own free position may add escapes. They are therefore added once at most,
      // and the list cannot keep growing.
      const bool pocketAllowed = ci == 0 && startWasFree;
      const int s = g->PickNode(c, isBlocked, -1);
      if (s < 0) {
        if (pocketAllowed) AddPocketEscapeCandidates(*g, -1, from, isBlocked, q.isSolid, candidates);
        continue;
      }
      // Component regions are joined by diagonal steps, which keep x + y odd or even. The goal is
      // therefore picked with the start node's parity; otherwise the two could never meet.
      int goal = g->PickNode(destination, isBlocked, g->ParityOf(s));
      if (goal < 0 || !g->SameComponent(s, goal)) {
        // No way through: head for the reachable node closest to the destination. Ending on the
        // start node itself would be no route, so that counts as being stuck in a pocket.
        goal = g->ClosestReachableNode(destination, s);
        if (goal < 0 || goal == s) {
          if (pocketAllowed) AddPocketEscapeCandidates(*g, s, from, isBlocked, q.isSolid, candidates);
          continue;
        }
        // The route now ends somewhere else on purpose, so the final approach to the destination
        // must not be added.
        exact = false;
      }
      route.clear();
      if (g->FindPath(s, goal, FineSearchBudget, nodes)) SmoothGridPath(g, nodes, c, isBlocked, zig, route);
      rung = route.empty() ? Rung::NextCandidate : Rung::Found;
    }
    if (rung == Rung::Found) {
      chosen = c;
      found = true;
    }
  }
  if (!found) {
    output.clear();
    return false;
  }
  // A route from a substitute start first needs the leg that takes the ship there.
  if ((chosen - from).SqrMagnitude() >= 1e-10f) output.push_back(chosen);
  output.insert(output.end(), route.begin(), route.end());
  if (exact && !Blocked(isBlocked, destination)) AppendFinalApproach(output, from, destination, isBlocked);
  return true;
}

}  // namespace tdw
