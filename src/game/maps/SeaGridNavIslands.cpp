// Island-aware routing on the fine grid for player ships: follow the straight line to the
// destination and, where an island lies across it, sail round the island close to its shore
// and rejoin the line behind it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaGridNavDetail.h"
#include "game/maps/SeaNavGrid.h"

namespace tdw {

using engine::Vec2;
using PointTest = SeaGridNav::PointTest;

namespace {

// Upper limit for the gap between line samples: two samples fall within each grid spacing, so a
// single unsafe node on the line is hard to step over.
constexpr float kHalfSpacing = SeaNavGrid::Spacing * 0.5f;

// Samples of the line cur -> destination, about half a grid spacing apart.
struct LineSamples {
  // At(0) is cur and At(count) is destination, so a scan visits count + 1 samples.
  Vec2 cur, destination;
  int count = 2;
  float spacing = 0;
  LineSamples(Vec2 c, Vec2 d) : cur(c), destination(d) {
    const float len = (d - c).Magnitude();
    // Rounding up keeps the gap at or below half a grid spacing. The floor of two gives even a
    // very short line a middle sample.
    count = std::max(2, static_cast<int>(std::ceil(len / kHalfSpacing)));
    spacing = len / static_cast<float>(count);
  }
  Vec2 At(int k) const { return cur + (destination - cur) * (static_cast<float>(k) / static_cast<float>(count)); }
};

// The walk test: an unsafe node's point asks the caller's land test; a safe one is free.
PointTest WalkTest(SeaNavGrid& grid, const PointTest& isBlocked) {
  // The grid lookup runs first because it is the cheap half. With an empty isBlocked nothing
  // counts as blocked. The closure holds references, so grid and isBlocked must outlive it.
  return [&grid, &isBlocked](Vec2 p) { return !grid.IsSafeWorld(p) && isBlocked && isBlocked(p); };
}
PointTest ClearTest(SeaNavGrid& grid, int level) {
  // Judges by the grid's clearance level alone; the caller's land test has no say here, so this is
  // stricter than the walk test.
  return [&grid, level](Vec2 p) { return !grid.IsClearWorld(p, level); };
}
PointTest SafeTest(const SeaNavGrid& grid) {
  return [&grid](Vec2 p) { return !grid.IsSafeWorld(p); };
}

void NodesToWorld(const SeaNavGrid& grid, const std::vector<int>& nodes, std::vector<Vec2>& pts) {
  pts.clear();
  pts.reserve(nodes.size());
  for (int n : nodes) pts.push_back(grid.NodeToWorld(n));
}

// The farthest index in from+1 .. last whose point a clear segment reaches from the anchor,
// by gallop and bisection; from+1 when none is reachable.
int FarthestReachable(Vec2 anchor, int from, const std::vector<Vec2>& pts, const PointTest& test) {
  // Needs from < last. With from = 0 and last = 10 it tries 1, 2, 4, 8; if 8 fails after 4 held,
  // bisection tries 6 and then 5 or 7. Reach is taken to end at the first failure, so a farther
  // point that also connects may be missed.
  const int last = static_cast<int>(pts.size()) - 1;
  int best = -1, failed = -1, previous = from;
  for (int step = 1;; step *= 2) {
    // Clamping to last ends the gallop: the last point either connects and breaks, or fails and
    // breaks.
    int idx = std::min(from + step, last);
    if (idx <= previous) idx = previous + 1;
    if (SeaGridNav::IsSegmentClear(anchor, pts[static_cast<size_t>(idx)], test)) {
      best = idx;
      if (idx == last) break;
    } else {
      failed = idx;
      break;
    }
    previous = idx;
  }
  if (best >= 0 && failed >= 0) {
    int lo = best + 1, hi = failed - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (SeaGridNav::IsSegmentClear(anchor, pts[static_cast<size_t>(mid)], test)) {
        best = mid;
        if (mid >= hi) break;
        lo = mid + 1;
      } else {
        if (lo >= mid) break;
        hi = mid - 1;
      }
    }
  }
  // Returning from + 1 even when nothing connects guarantees progress, so a caller's loop over the
  // points ends.
  return best < 0 ? from + 1 : best;
}

}  // namespace

float SeaGridNav::PolylineLength(const std::vector<Vec2>& p) {
  float len = 0;
  for (size_t i = 1; i < p.size(); ++i) len += (p[i] - p[i - 1]).Magnitude();
  return len;
}

bool SeaGridNav::PreferRoomyGuide(bool roomyBuilt, float roomyLength, bool safeBuilt, float safeLength) {
  // A roomy guide may be up to 1.2 longer and still win. Against a safe guide of 10.0, a roomy one
  // of 11.0 is taken (limit 11.2) and one of 11.5 is not.
  return roomyBuilt && (!safeBuilt || roomyLength <= safeLength + 1.2f);
}

bool SeaGridNav::TryAnyAngleRoute(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                                  int zigzagTightness, std::vector<int>& nodeBuf, std::vector<Vec2>& legs) {
  legs.clear();
  // Goes from the nicest result to the surest: track a guide polyline, then follow the line piece
  // by piece, then search the grid from end to end. nodeBuf is scratch that each step overwrites.
  const int a = grid.PickSafeNode(from, isBlocked);
  if (a < 0) return false;
  const int goal = grid.PickSafeNode(destination, isBlocked);
  // Ends in different safe regions cannot be joined at this clearance, so this cheap check spares
  // the searches below.
  if (goal < 0 || !grid.SameSafeComponent(a, goal)) return false;
  std::vector<Vec2> roomy, safe;
  const bool roomyOk = BuildIslandPolyline(grid, from, destination, isBlocked, SeaNavGrid::ClearanceRoomy, nodeBuf, roomy);
  const bool safeOk = BuildIslandPolyline(grid, from, destination, isBlocked, SeaNavGrid::ClearanceSafe, nodeBuf, safe);
  const bool roomyFirst = PreferRoomyGuide(roomyOk, PolylineLength(roomy), safeOk, PolylineLength(safe));
  // The preferred guide comes first, the other second. When tracking the first one fails, the
  // second still gets its turn before the line follower.
  const std::vector<Vec2>* order[2] = {roomyFirst ? &roomy : &safe, roomyFirst ? &safe : &roomy};
  const bool built[2] = {roomyFirst ? roomyOk : safeOk, roomyFirst ? safeOk : roomyOk};
  for (int i = 0; i < 2; ++i) {
    if (!built[i]) continue;
    legs.clear();
    if (TrackPolyline(grid, *order[i], isBlocked, zigzagTightness, legs)) return true;
  }
  legs.clear();
  if (TryFollowLineAroundIslands(grid, from, destination, isBlocked, zigzagTightness, nodeBuf, legs)) return true;
  // A failed follower can leave the legs of islands already passed, so they are dropped before the
  // last attempt.
  legs.clear();
  if (!grid.FindPathAnyAngle(a, goal, AnyAngleSearchBudget, nodeBuf, SeaNavGrid::ClearanceSafe)) return false;
  std::vector<Vec2> pts;
  NodesToWorld(grid, nodeBuf, pts);
  PullTaut(grid, pts, from, isBlocked, zigzagTightness, legs);
  return !legs.empty();
}

bool SeaGridNav::BuildIslandPolyline(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                                     int level, std::vector<int>& nodeBuf, std::vector<Vec2>& poly) {
  // The guide runs from -> (approach, entry node, taut corners, exit point) for each island ->
  // destination. On failure poly holds a partial guide, so callers must look at the return value.
  poly.clear();
  poly.push_back(from);
  const PointTest walk = WalkTest(grid, isBlocked);
  const PointTest clear = ClearTest(grid, level);
  Vec2 cur = from;
  std::vector<Vec2> pts;
  // Each pass either reaches the destination or goes round one stretch of land. When the passes
  // run out, the guide is refused.
  for (int island = 0; island < MaxIslands; ++island) {
    if (IsSegmentClear(cur, destination, walk)) {
      poly.push_back(destination);
      return true;
    }
    // A line this short would make line.spacing almost zero, and it is a divisor below.
    if ((destination - cur).Magnitude() < 0.01f) return false;
    const LineSamples line(cur, destination);
    int b = -1;
    for (int k = 1; k <= line.count; ++k)
      if (walk(line.At(k))) {
        b = k;
        break;
      }
    // The segment test met land but samples 1 to count did not, so there is no stretch to go
    // round. The guide runs straight on, and TrackPolyline still tests every step it takes along
    // it.
    if (b < 0) {
      poly.push_back(destination);
      return true;
    }
    // Higher levels turn off earlier: level 2 uses IslandApproachMargin alone, level 4 adds two
    // grid spacings.
    const float margin = static_cast<float>(level - 2) * SeaNavGrid::Spacing + IslandApproachMargin;
    // Distance turned into whole samples, rounded up: a margin of 1.0 at 0.3 per sample gives 4.
    const int back = static_cast<int>(std::ceil(margin / line.spacing));
    const Vec2 approach = line.At(std::max(0, b - back));
    const int entry = grid.PickNodeAt(approach, isBlocked, level, 6);
    if (entry < 0) return false;
    int exitNode = -1;
    Vec2 exitPoint;
    // Finds the far shore. With samples 10 to 14 blocked, 15 to 17 free and back = 4, e stops at
    // 15, k at 18, and the exit point is sample min(17, 19) = 17, short of the next land.
    for (int e = b;;) {
      while (e <= line.count && walk(line.At(e))) ++e;
      if (e > line.count) return false;
      int k = e + 1;
      while (k <= line.count && !walk(line.At(k))) ++k;
      exitPoint = line.At(std::min(k - 1, e + back));
      const int candidate = grid.PickNodeAt(exitPoint, isBlocked, level, 6);
      // Water behind the first shore may be closed in, such as a lagoon. If the entry cannot reach
      // it, the scan goes on past the next blocked stretch.
      if (candidate >= 0 && grid.SameComponentAt(entry, candidate, level)) {
        exitNode = candidate;
        break;
      }
      e = k;
    }
    if (!grid.FindPathAnyAngle(entry, exitNode, AnyAngleSearchBudget, nodeBuf, level)) return false;
    NodesToWorld(grid, nodeBuf, pts);
    // When the margin reaches back to the start of the line, approach equals cur, which already
    // ends the polyline.
    if (b - back > 0) poly.push_back(approach);
    Vec2 anchor = grid.NodeToWorld(entry);
    poly.push_back(anchor);
    // Pulls the node path taut at this clearance level, keeping just the corners. The index rises
    // on each turn because FarthestReachable returns at least i + 1.
    for (int i = 0; i < static_cast<int>(pts.size()) - 1;) {
      const int j = FarthestReachable(anchor, i, pts, clear);
      anchor = pts[static_cast<size_t>(j)];
      poly.push_back(anchor);
      i = j;
    }
    poly.push_back(exitPoint);
    cur = exitPoint;
  }
  return false;
}

bool SeaGridNav::TrackPolyline(SeaNavGrid& grid, const std::vector<Vec2>& poly, const PointTest& isBlocked,
                               int zigzagTightness, std::vector<Vec2>& legs) {
  // Walks the guide in diagonal steps of c along each axis: project the ship onto the guide, aim
  // at a point 2c farther along, and take the diagonal that fits best. An exact tail covers the
  // last stretch.
  legs.clear();
  const int m = static_cast<int>(poly.size());
  if (m < 2) return false;
  const PointTest walk = WalkTest(grid, isBlocked);
  const float c = StepUnit(zigzagTightness);
  // Distance along the guide at each vertex: (0,0), (3,4), (3,10) gives 0, 5, 11.
  std::vector<float> cum(static_cast<size_t>(m), 0.0f);
  for (int i = 1; i < m; ++i)
    cum[static_cast<size_t>(i)] =
        cum[static_cast<size_t>(i - 1)] + (poly[static_cast<size_t>(i)] - poly[static_cast<size_t>(i - 1)]).Magnitude();
  const float total = cum.back();
  const Vec2 end = poly.back();
  // Point at distance s along the guide. With the distances 0, 5, 11 above, s = 8 falls in the
  // second segment at (8 - 5) / 6 = 0.5, giving (3,7).
  auto pointAt = [&](float s) {
    if (s >= total) return end;
    int i = m - 1;
    for (int k = 1; k < m; ++k)
      if (cum[static_cast<size_t>(k)] >= s) {
        i = k;
        break;
      }
    const Vec2 a = poly[static_cast<size_t>(i - 1)], b = poly[static_cast<size_t>(i)];
    const float len = cum[static_cast<size_t>(i)] - cum[static_cast<size_t>(i - 1)];
    // Repeated guide points make a zero-length segment, which must not be divided by.
    if (len < 1e-6f) return b;
    return Vec2::Lerp(a, b, (s - cum[static_cast<size_t>(i - 1)]) / len);
  };
  static constexpr Vec2 kDirs[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  Vec2 cur = poly[0];
  float progress = 0;
  int seg = 1;
  Vec2 prev{};
  // Bounds a walk that circles without closing in: total 30 and c 0.5 allow 180 + 50 = 230 steps.
  const int maxSteps = static_cast<int>(std::ceil(total / c * 3.0f)) + 50;
  for (int step = 0; step < maxSteps && (end - cur).Magnitude() > 2.2f * c; ++step) {
    if (seg < m) {
      float bestD = std::numeric_limits<float>::infinity();
      float bestT = progress;
      bool accepted = false;
      // The start is frozen because seg changes inside the loop. Looking at most three segments
      // ahead keeps the walk from jumping to a later part of the guide that passes close by.
      const int first = seg;
      for (int s = first; s <= first + 3 && s < m; ++s) {
        const Vec2 a = poly[static_cast<size_t>(s - 1)], b = poly[static_cast<size_t>(s)];
        const Vec2 ab = b - a;
        const float lenSq = ab.SqrMagnitude();
        float u = 0;
        if (lenSq >= 1e-9f) u = std::clamp(Vec2::Dot(cur - a, ab) / lenSq, 0.0f, 1.0f);
        const Vec2 proj = a + ab * u;
        const float t = cum[static_cast<size_t>(s - 1)] + std::sqrt(lenSq) * u;
        const float d = (cur - proj).SqrMagnitude();
        // Projections behind the progress made are refused, so the aim point does not slide back
        // along the guide.
        if (d < bestD && t >= progress - 1e-4f) {
          bestD = d;
          bestT = t;
          seg = s;
          accepted = true;
        }
      }
      if (accepted) progress = std::max(progress, bestT);
    }
    const Vec2 desired = pointAt(progress + 2.0f * c) - cur;
    int best = -1, second = -1;
    float bestDot = 0, secondDot = 0;
    for (int i = 0; i < 4; ++i) {
      const float d = Vec2::Dot(kDirs[i], desired);
      if (best < 0 || d > bestDot) {
        second = best;
        secondDot = bestDot;
        best = i;
        bestDot = d;
      } else if (second < 0 || d > secondDot) {
        second = i;
        secondDot = d;
      }
    }
    // When the aim is almost along an axis, two diagonals tie. Avoiding the previous one makes
    // them alternate: for an aim of (1,0) after (1,1), the step is (1,-1), which gives an even
    // zigzag about the guide.
    if (std::fabs(bestDot - secondDot) <= 0.02f * desired.Magnitude() && kDirs[best] == prev) std::swap(best, second);
    int chosen = -1;
    Vec2 next;
    for (int option : {best, second}) {
      next = cur + kDirs[option] * c;
      // Tests the middle and the end of the step; if land is met, the runner-up diagonal gets a
      // try.
      if (walk((cur + next) * 0.5f) || walk(next)) continue;
      chosen = option;
      break;
    }
    if (chosen < 0) {
      legs.clear();
      return false;
    }
    // A step in the same direction lengthens the last leg, so legs holds turning points and not
    // every step.
    if (!legs.empty() && kDirs[chosen] == prev)
      legs.back() = next;
    else
      legs.push_back(next);
    prev = kDirs[chosen];
    cur = next;
  }
  // The loop can also end by running out of steps, which counts as a failure here.
  if ((end - cur).Magnitude() > 2.2f * c + 0.01f) {
    legs.clear();
    return false;
  }
  std::vector<Vec2> tail;
  if (!TryAppendExact45(cur, end, tail, walk, end - cur, true)) {
    legs.clear();
    return false;
  }
  // Joins the tail to the walked legs. A tail leg that carries on in the last leg's direction
  // replaces its end point, so no needless waypoint stays at the joint.
  for (const Vec2 q : tail) {
    const Vec2 last = legs.empty() ? poly[0] : legs.back();
    const Vec2 secondLast = legs.size() >= 2 ? legs[legs.size() - 2] : poly[0];
    if (!legs.empty() && IsSameDirection(last - secondLast, q - last))
      legs.back() = q;
    else
      legs.push_back(q);
  }
  return !legs.empty();
}

bool SeaGridNav::TryFollowLineAroundIslands(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                                            int zigzagTightness, std::vector<int>& nodeBuf, std::vector<Vec2>& legs) {
  // Appends to legs and does not clear them. The island's edges are judged by safe nodes alone,
  // while the connecting legs use the caller's land test.
  const PointTest safeBlocked = SafeTest(grid);
  Vec2 cur = from;
  std::vector<Vec2> piece, pts;
  for (int islands = 0;;) {
    if (BuildLinePath(cur, destination, isBlocked, piece, zigzagTightness)) {
      legs.insert(legs.end(), piece.begin(), piece.end());
      return true;
    }
    if ((destination - cur).Magnitude() < 0.01f) return false;
    const LineSamples line(cur, destination);
    // Skips an unsafe stretch at the start, such as a ship lying close to shore, so that it is not
    // taken for the island ahead.
    int j = 0;
    while (j <= line.count && safeBlocked(line.At(j))) ++j;
    if (j > line.count) return false;
    int k = j + 1;
    while (k <= line.count && !safeBlocked(line.At(k))) ++k;
    // The direct path failed, yet no unsafe stretch follows the safe one, so there is nothing to
    // go round.
    if (k > line.count) return false;
    const int back = static_cast<int>(std::ceil(IslandApproachMargin / line.spacing));
    // Backs off from the shore, but not past j into the unsafe start.
    const int approachIndex = std::max(j, k - back);
    const Vec2 approach = line.At(approachIndex);
    const int entry = grid.PickSafeNode(approach, isBlocked);
    if (entry < 0) return false;
    int exitNode = -1;
    // h is the first safe sample behind the land and k the next unsafe one. The exit lies up to
    // back samples past h but before k, and must share the entry's safe region.
    for (;;) {
      while (k <= line.count && safeBlocked(line.At(k))) ++k;
      if (k > line.count) return false;
      const int h = k;
      k = h + 1;
      while (k <= line.count && !safeBlocked(line.At(k))) ++k;
      const int candidate = grid.PickSafeNode(line.At(std::min(k - 1, h + back)), isBlocked);
      if (candidate >= 0 && grid.SameSafeComponent(entry, candidate)) {
        exitNode = candidate;
        break;
      }
    }
    // Without this, an approach point that is practically the ship's position would ask for an
    // empty leg.
    if (approachIndex > j || (approach - cur).Magnitude() > 0.05f) {
      if (!BuildLinePath(cur, approach, isBlocked, piece, zigzagTightness)) return false;
      legs.insert(legs.end(), piece.begin(), piece.end());
    }
    if (!grid.FindPathAnyAngle(entry, exitNode, AnyAngleSearchBudget, nodeBuf, SeaNavGrid::ClearanceSafe)) return false;
    NodesToWorld(grid, nodeBuf, pts);
    PullTaut(grid, pts, approach, isBlocked, zigzagTightness, piece);
    if (piece.empty()) return false;
    legs.insert(legs.end(), piece.begin(), piece.end());
    // Carries on from where the legs really end, which is near the sampled exit but need not be on
    // the line.
    cur = piece.back();
    if (++islands >= MaxIslands) return false;
  }
}

void SeaGridNav::PullTaut(SeaNavGrid& grid, const std::vector<Vec2>& pts, Vec2 start, const PointTest& isBlocked,
                          int zigzagTightness, std::vector<Vec2>& output) {
  const PointTest safeBlocked = SafeTest(grid);
  // Long legs must stay on safe nodes. Where not even the next point connects that way, the
  // fallback relaxes to the caller's land test, then to an exact connection.
  seagrid_detail::SmoothFarthest(
      start, static_cast<int>(pts.size()), [&](int i) { return pts[static_cast<size_t>(i)]; },
      [&](Vec2 a, Vec2 b, std::vector<Vec2>& legs) { return BuildLinePath(a, b, safeBlocked, legs, zigzagTightness); },
      [&](Vec2 a, Vec2 b, std::vector<Vec2>& legs) {
        if (BuildLinePath(a, b, isBlocked, legs, zigzagTightness)) return;
        legs.clear();
        if (TryAppendExact45(a, b, legs, isBlocked, b - a, true)) return;
        // Last resort: one direct leg to the point, so the chain has no gap and SmoothFarthest can
        // move on.
        legs.assign(1, b);
      },
      output);
}

}  // namespace tdw
