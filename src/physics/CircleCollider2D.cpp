/*
 * Yields one scaled circle; a new radius only marks the shape for rebuilding.
 */
#include "physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace tdw::physics {

void CircleCollider2D::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  MarkShapeChanged();
}

void CircleCollider2D::BuildShapes(Vec2 scale, std::vector<Shape>& out) const {
  // Mirroring keeps the size: scale (-3, 2) gives three times the radius.
  float r = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
  if (!(r > 0) || !std::isfinite(r)) return;
  b2CircleShape circle;
  circle.m_radius = r;
  circle.m_p.Set(offset().x * scale.x, offset().y * scale.y);
  out.emplace_back(circle);
}

}  // namespace tdw::physics
