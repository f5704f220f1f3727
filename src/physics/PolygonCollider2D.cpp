/*
 * Keeps outlines as given and defers the cutting: edits store points and mark the shape changed,
 * and BuildShapes later turns each path into convex pieces.
 */
#include "physics/PolygonCollider2D.h"

#include <algorithm>

#include "physics/Polygon.h"

namespace tdw::physics {

namespace {
const std::vector<Vec2> kNoPath;
}

void PolygonCollider2D::SetPathCount(int n) {
  n = std::max(n, 0);
  if (n == pathCount()) return;
  paths_.resize(static_cast<size_t>(n));
  MarkShapeChanged();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
  if (index < 0 || index >= pathCount()) return kNoPath;
  return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::span<const Vec2> points) {
  if (index < 0) return;
  // Setting path 2 on an empty collider also creates paths 0 and 1, which stay empty and add no
  // shapes.
  if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
  paths_[static_cast<size_t>(index)].assign(points.begin(), points.end());
  MarkShapeChanged();
}

int PolygonCollider2D::GetTotalPointCount() const {
  size_t n = 0;
  for (const auto& p : paths_) n += p.size();
  return static_cast<int>(n);
}

void PolygonCollider2D::BuildShapes(Vec2 scale, std::vector<Shape>& out) const {
  Vec2 off = offset();
  std::vector<Vec2> scaled;
  for (const auto& path : paths_) {
    scaled.clear();
    // The offset is scaled too: x 1, offset 2, scale 3 gives 9. A mirroring scale flips the
    // winding, which DecomposeConvex puts right.
    for (Vec2 p : path) scaled.push_back({(p.x + off.x) * scale.x, (p.y + off.y) * scale.y});
    for (auto& part : DecomposeConvex(scaled, b2_maxPolygonVertices)) AddPolygon(std::move(part), out);
  }
}

}  // namespace tdw::physics
