/*
 * Turns a size and an offset into one scaled rectangle; a new size only marks the shape for
 * rebuilding.
 */
#include "physics/BoxCollider2D.h"

#include <cmath>

namespace tdw::physics {

void BoxCollider2D::SetSize(Vec2 s) {
  if (s == size_) return;
  size_ = s;
  MarkShapeChanged();
}

void BoxCollider2D::BuildShapes(Vec2 scale, std::vector<Shape>& out) const {
  float hx = std::fabs(size_.x * scale.x) * 0.5f;
  float hy = std::fabs(size_.y * scale.y) * 0.5f;
  // Written as !(h > 0) so that NaN is refused along with zero.
  if (!(hx > 0) || !(hy > 0) || !std::isfinite(hx) || !std::isfinite(hy)) return;
  Vec2 c{offset().x * scale.x, offset().y * scale.y};
  AddPolygon({{c.x - hx, c.y - hy}, {c.x + hx, c.y - hy}, {c.x + hx, c.y + hy}, {c.x - hx, c.y + hy}}, out);
}

}  // namespace tdw::physics
