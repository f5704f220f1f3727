// Lattice conversions, the diagonal leg shapes, the sampled segment tests and the smoothing
// of point chains into long legs.
#include "game/maps/SeaGridNav.h"

#include <cmath>

#include "game/maps/SeaGridNavDetail.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;

namespace {

bool Blocked(const SeaGridNav::PointTest& t, Vec2 p) { return t && t(p); }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

GridInt2 SeaGridNav::WorldToCell(Vec2 w) { return {util::RoundToInt(w.x / CellSize), util::RoundToInt(w.y / CellSize)}; }

Vec2 SeaGridNav::CellToWorld(GridInt2 c) {
  return {CellSize * static_cast<float>(c.x), CellSize * static_cast<float>(c.y)};
}

GridInt2 SeaGridNav::WorldToNode(Vec2 w) { return {util::RoundToInt(w.x / HalfCell), util::RoundToInt(w.y / HalfCell)}; }

Vec2 SeaGridNav::NodeToWorld(GridInt2 n) {
  return {HalfCell * static_cast<float>(n.x), HalfCell * static_cast<float>(n.y)};
}

// Picks the diagonal with the largest dot product. Only a strictly larger one replaces the current
// best, so a tie goes to the earlier entry: (1, 0) fits the first two equally and yields the
// first. A near-zero vector also yields the first.
Vec2 SeaGridNav::NearestAxisDir(Vec2 dir) {
  if (dir.SqrMagnitude() < 1e-12f) return axisDirs[0];
  int best = 0;
  float bestDot = Vec2::Dot(dir, axisDirs[0]);
  for (int i = 1; i < 4; ++i) {
    const float d = Vec2::Dot(dir, axisDirs[i]);
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return axisDirs[best];
}

float SeaGridNav::StepUnit(int zigzagTightness) {
  return HalfCell / static_cast<float>(zigzagTightness < 2 ? 1 : zigzagTightness);
}

bool SeaGridNav::IsSegmentClear(Vec2 a, Vec2 b, const PointTest& isBlocked) {
  if (!isBlocked) return true;
  const Vec2 d = b - a;
  // The start is not sampled but the end is. A length of 0.5 gives ceil(0.5 / 0.12) = 5 samples,
  // 0.1 apart.
  const int count = std::max(1, static_cast<int>(std::ceil(d.Magnitude() / SegmentSampleStep)));
  for (int k = 1; k <= count; ++k) {
    if (isBlocked(a + d * (static_cast<float>(k) / static_cast<float>(count)))) return false;
  }
  return true;
}

bool SeaGridNav::IsBlockedWorld(Vec2 world, const PointTest& isBlocked) { return Blocked(isBlocked, world); }

bool SeaGridNav::SegmentHitsSolid(Vec2 a, Vec2 b, const PointTest& isSolid) {
  if (!isSolid) return false;
  const Vec2 d = b - a;
  const int count = std::max(2, static_cast<int>(std::ceil(d.Magnitude() / SolidSampleStep)));
  for (int k = 1; k <= count; ++k) {
    if (isSolid(a + d * (static_cast<float>(k) / static_cast<float>(count)))) return true;
  }
  return false;
}

bool SeaGridNav::IsSameDirection(Vec2 a, Vec2 b) {
  if (a.SqrMagnitude() < 1e-8f || b.SqrMagnitude() < 1e-8f) return false;
  return Vec2::Dot(a.Normalized(), b.Normalized()) > 0.99999f;
}

// Appends to the output without clearing it. When the points nearly coincide it returns true and
// appends nothing, so a caller cannot count on a new point.
bool SeaGridNav::TryAppendExact45(Vec2 from, Vec2 to, std::vector<Vec2>& output, const PointTest& isBlocked,
                                  Vec2 alignDir, bool alignFirstLeg) {
  const Vec2 d = to - from;
  if (d.SqrMagnitude() < 1e-6f) return true;
  // Splits d into s along (1, 1) and t along (1, -1): d = (3, 1) gives s = 2 and t = 1, and (2, 2)
  // + (1, -1) is d again.
  const float s = (d.x + d.y) * 0.5f;
  const float t = (d.x - d.y) * 0.5f;
  const Vec2 p{s, s};
  const Vec2 q{t, -t};
  if (std::fabs(s) <= 0.001f || std::fabs(t) <= 0.001f) {
    if (!IsSegmentClear(from, to, isBlocked)) return false;
    output.push_back(to);
    return true;
  }
  Vec2 first = p, second = q;
  if (alignDir.SqrMagnitude() >= 1e-6f) {
    const Vec2 a = alignDir.Normalized();
    const float dp = Vec2::Dot(a, p.Normalized());
    const float dq = Vec2::Dot(a, q.Normalized());
    // Either the first leg or the one arriving at the end is matched to alignDir; a tie keeps p
    // first.
    const bool pFirst = alignFirstLeg ? dp >= dq : dq >= dp;
    if (!pFirst) std::swap(first, second);
  }
  if (Blocked(isBlocked, to)) return false;
  // The same two parts in the other order turn at the opposite corner of the parallelogram, so a
  // blocked first choice still leaves a second way round.
  for (const Vec2 leg : {first, second}) {
    const Vec2 corner = from + leg;
    if (IsSegmentClear(from, corner, isBlocked) && IsSegmentClear(corner, to, isBlocked)) {
      output.push_back(corner);
      output.push_back(to);
      return true;
    }
  }
  return false;
}

bool SeaGridNav::BuildGridPath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, std::vector<Vec2>& output,
                               int zigzagTightness) {
  output.clear();
  const Vec2 d = toWorld - fromWorld;
  // Short hops get 45-degree legs if those are clear, otherwise a straight leg at whatever angle
  // the points have.
  if (d.Magnitude() < 0.511f) {
    if (TryAppendExact45(fromWorld, toWorld, output, isBlocked, d, true)) return true;
    output.clear();
    if (IsSegmentClear(fromWorld, toWorld, isBlocked)) {
      output.push_back(toWorld);
      return true;
    }
    return false;
  }
  const float sx = d.x >= 0 ? 1.0f : -1.0f;
  const float sy = d.y >= 0 ? 1.0f : -1.0f;
  const float ax = std::fabs(d.x), ay = std::fabs(d.y);
  Vec2 cur = fromWorld;
  auto stepTo = [&](Vec2 next) {
    if (Blocked(isBlocked, (cur + next) * 0.5f) || Blocked(isBlocked, next)) {
      output.clear();
      return false;
    }
    output.push_back(next);
    cur = next;
    return true;
  };
  const float diag = std::min(ax, ay);
  // The part shared by both axes comes first, in equal steps of at most HalfCell per axis: 1.0
  // gives 3 steps of about 0.333.
  if (diag > 1e-4f) {
    const int n = std::max(1, static_cast<int>(std::ceil(diag / HalfCell)));
    const float step = diag / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
      if (!stepTo(cur + Vec2{sx * step, sy * step})) return false;
  }
  const float rem = std::fabs(ax - ay);
  if (rem > 1e-4f) {
    const float z = StepUnit(zigzagTightness);
    const int m = util::RoundToInt(rem / (2.0f * z));
    // The rest runs along the longer axis as a zigzag. The count is even so that the sideways
    // moves cancel: a remainder of 1.0 with z = 0.365 gives m = 1 and two steps of 0.5.
    const int count = std::max(2, 2 * m);
    const float o = rem / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      const float lateral = (i % 2 == 0) ? o : -o;
      const Vec2 next = ay < ax ? cur + Vec2{sx * o, lateral} : cur + Vec2{lateral, sy * o};
      if (!stepTo(next)) return false;
    }
  }
  if (output.empty())
    output.push_back(toWorld);
  else
    output.back() = toWorld;
  return true;
}

bool SeaGridNav::BuildLinePath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, std::vector<Vec2>& output,
                               int zigzagTightness) {
  output.clear();
  const Vec2 d = toWorld - fromWorld;
  if (d.SqrMagnitude() < 1e-8f) {
    output.push_back(toWorld);
    return true;
  }
  const float a = (d.x + d.y) * 0.5f;
  const float b = (d.x - d.y) * 0.5f;
  const float z = StepUnit(zigzagTightness);
  // A part that is not negligible gets at least one step. For d = (3, 1) and z = 0.365, a = 2
  // gives 5 steps and b = 1 gives 3, each resized to cover its part.
  const int nA = std::fabs(a) < 1e-4f ? 0 : std::max(1, util::RoundToInt(std::fabs(a) / z));
  const int nB = std::fabs(b) < 1e-4f ? 0 : std::max(1, util::RoundToInt(std::fabs(b) / z));
  const Vec2 stepA = nA > 0 ? Vec2{a / static_cast<float>(nA), a / static_cast<float>(nA)} : Vec2{};
  const Vec2 stepB = nB > 0 ? Vec2{b / static_cast<float>(nB), -b / static_cast<float>(nB)} : Vec2{};
  if (nA + nB == 0) {
    output.push_back(toWorld);
    return true;
  }
  const Vec2 perp = Vec2{-d.y, d.x}.Normalized();
  Vec2 cur = fromWorld;
  Vec2 prev{};
  int usedA = 0, usedB = 0;
  for (int i = 0; i < nA + nB; ++i) {
    bool takeA;
    if (usedB >= nB || usedA >= nA) {
      takeA = usedB >= nB;
    } else {
      const float hA = std::fabs(Vec2::Dot(perp, cur + stepA - fromWorld));
      const float hB = std::fabs(Vec2::Dot(perp, cur + stepB - fromWorld));
      // Takes the step that ends nearer the straight line. On a tie A goes first, but gives way if
      // the previous step was A, so a balanced route alternates.
      takeA = hA < hB - 1e-5f || (std::fabs(hA - hB) <= 1e-5f && (prev - stepA).SqrMagnitude() >= 1e-10f);
    }
    const Vec2 step = takeA ? stepA : stepB;
    const Vec2 next = cur + step;
    if (Blocked(isBlocked, (cur + next) * 0.5f) || Blocked(isBlocked, next)) {
      output.clear();
      return false;
    }
    // Repeated equal steps stretch the last leg, so the output holds corners only.
    if (!output.empty() && (step - prev).SqrMagnitude() < 1e-10f)
      output.back() = next;
    else
      output.push_back(next);
    (takeA ? usedA : usedB)++;
    prev = step;
    cur = next;
  }
  // Replaces the accumulated sum with the exact target, so rounding does not carry into the next
  // leg.
  output.back() = toWorld;
  return true;
}

// Tries the shape that hugs the line, then the diagonal run with a zigzag, then two exact legs.
// The first two clear legs themselves; the last one appends, so legs is cleared before it.
bool SeaGridNav::TryConnect(Vec2 a, Vec2 b, const PointTest& isBlocked, int zigzagTightness, std::vector<Vec2>& legs) {
  if (BuildLinePath(a, b, isBlocked, legs, zigzagTightness)) return true;
  if (BuildGridPath(a, b, isBlocked, legs, zigzagTightness)) return true;
  legs.clear();
  if (!TryAppendExact45(a, b, legs, isBlocked, b - a, true)) return false;
  const Vec2 ab = b - a;
  if (legs.size() <= 1 || ab.Magnitude() <= 1e-4f) return true;
  // The cross product over the length of ab is the corner's distance from the straight line. For
  // ab = (3, 1) and a corner at (2, 2) from a, that is 4 / 3.16, about 1.26, so the legs are
  // rejected.
  if (std::fabs(Cross(ab, legs.front() - a)) / ab.Magnitude() > 1.0f) {
    legs.clear();
    return false;
  }
  return true;
}

void SeaGridNav::SmoothPolyline(Vec2 start, const std::vector<Vec2>& nodes, const PointTest& isBlocked,
                                int zigzagTightness, std::vector<Vec2>& output) {
  // The connecting callback offers legs tested against isBlocked; the last callback writes one
  // straight leg with no test.
  seagrid_detail::SmoothFarthest(
      start, static_cast<int>(nodes.size()), [&](int i) { return nodes[static_cast<size_t>(i)]; },
      [&](Vec2 from, Vec2 to, std::vector<Vec2>& legs) { return TryConnect(from, to, isBlocked, zigzagTightness, legs); },
      [](Vec2, Vec2 to, std::vector<Vec2>& legs) { legs.assign(1, to); }, output);
}

}  // namespace tdw
