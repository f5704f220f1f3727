#include "physics/Polygon.h"

#include <algorithm>
#include <cmath>

namespace tdw::physics {

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Relative tolerance for "on the line": scaled by the edge lengths so that it works for
// tiny and huge outlines alike.
bool Collinear(Vec2 a, Vec2 b, Vec2 c) {
  float c2 = Cross(a, b, c);
  float scale = (b - a).Magnitude() * (c - b).Magnitude();
  return std::fabs(c2) <= 1e-6f * scale;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside, so that an ear is never
  // cut across a vertex lying on its diagonal.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

std::vector<std::vector<Vec2>> FanSplit(const std::vector<Vec2>& ccw, int maxVertices) {
  std::vector<std::vector<Vec2>> out;
  const int n = static_cast<int>(ccw.size());
  if (n <= maxVertices) {
    out.push_back(ccw);
    return out;
  }
  for (int i = 1; i < n - 1;) {
    int end = std::min(i + maxVertices - 2, n - 1);
    std::vector<Vec2> part{ccw[0]};
    for (int k = i; k <= end; ++k) part.push_back(ccw[k]);
    out.push_back(std::move(part));
    i = end;
  }
  return out;
}

std::vector<std::vector<Vec2>> EarClip(std::vector<Vec2> pts) {
  std::vector<std::vector<Vec2>> tris;
  std::vector<int> idx(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  while (idx.size() > 3) {
    const size_t n = idx.size();
    size_t ear = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      Vec2 a = pts[idx[(i + n - 1) % n]], b = pts[idx[i]], c = pts[idx[(i + 1) % n]];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool clear = true;
      for (size_t k = 0; k < n && clear; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        Vec2 p = pts[idx[k]];
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) clear = false;
      }
      if (clear) ear = i;
    }
    if (ear == n) {
      // No ear: the outline crosses itself. Cut the most convex corner so that the loop
      // ends and the result still covers most of the shape.
      float best = -INFINITY;
      for (size_t i = 0; i < n; ++i) {
        float c = Cross(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]]);
        if (c > best) { best = c; ear = i; }
      }
    }
    Vec2 a = pts[idx[(ear + n - 1) % n]], b = pts[idx[ear]], c = pts[idx[(ear + 1) % n]];
    if (Cross(a, b, c) > 0) tris.push_back({a, b, c});
    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  if (idx.size() == 3) {
    Vec2 a = pts[idx[0]], b = pts[idx[1]], c = pts[idx[2]];
    if (Cross(a, b, c) > 0) tris.push_back({a, b, c});
  }
  return tris;
}

// Joins p and q along a shared edge when the result is convex and small enough.
bool TryMerge(const std::vector<Vec2>& p, const std::vector<Vec2>& q, int maxVertices, std::vector<Vec2>& out) {
  if (static_cast<int>(p.size() + q.size()) - 2 > maxVertices) return false;
  const size_t np = p.size(), nq = q.size();
  for (size_t k = 0; k < np; ++k) {
    Vec2 a = p[k], b = p[(k + 1) % np];
    for (size_t m = 0; m < nq; ++m) {
      if (!(q[m] == b && q[(m + 1) % nq] == a)) continue;
      out.clear();
      for (size_t s = 0; s < np; ++s) out.push_back(p[(k + 1 + s) % np]);  // b .. a
      for (size_t s = 2; s < nq; ++s) out.push_back(q[(m + s) % nq]);      // after a, before b
      // Drop corners that became straight, then insist on convexity.
      std::vector<Vec2> clean = CleanOutline(out, 0.0f);
      if (clean.size() < 3 || static_cast<int>(clean.size()) > maxVertices || !IsConvex(clean)) return false;
      out = std::move(clean);
      return true;
    }
  }
  return false;
}

}  // namespace

float SignedArea2(std::span<const Vec2> pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    Vec2 p = pts[i], q = pts[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

std::vector<Vec2> CleanOutline(std::span<const Vec2> in, float weld) {
  std::vector<Vec2> pts;
  const float w2 = weld * weld;
  for (Vec2 p : in) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    if (!pts.empty() && (p - pts.back()).SqrMagnitude() <= w2) continue;
    pts.push_back(p);
  }
  while (pts.size() > 1 && (pts.front() - pts.back()).SqrMagnitude() <= w2) pts.pop_back();
  // Remove straight corners until none is left (removing one can straighten another).
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      size_t n = pts.size();
      if (Collinear(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        --i;
      }
    }
  }
  if (pts.size() < 3) return {};
  if (SignedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

bool IsConvex(std::span<const Vec2> ccw) {
  const size_t n = ccw.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0) return false;
  return true;
}

std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices) {
  maxVertices = std::max(maxVertices, 3);
  std::vector<Vec2> pts = CleanOutline(outline);
  if (pts.empty()) return {};
  if (IsConvex(pts)) return FanSplit(pts, maxVertices);

  std::vector<std::vector<Vec2>> parts = EarClip(std::move(pts));
  // Greedy merge: fewer, larger parts make queries cheaper.
  bool merged = true;
  std::vector<Vec2> tmp;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < parts.size() && !merged; ++i) {
      for (size_t j = i + 1; j < parts.size() && !merged; ++j) {
        if (TryMerge(parts[i], parts[j], maxVertices, tmp)) {
          parts[i] = tmp;
          parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
  return parts;
}

}  // namespace tdw::physics
