/*
 * Holds what the colliders share: shape changes only set a flag and queue the collider, and the
 * scene later rebuilds its pieces through BuildShapes. Point tests and bounds read those pieces
 * through xf_, the pose of the last synchronisation. Enabling and disabling is what joins and
 * leaves the scene.
 */
#include "physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/PhysicsScene.h"
#include "physics/Rigidbody2D.h"

namespace tdw::physics {

void Collider2D::SetOffset(Vec2 o) {
  if (o == offset_) return;
  offset_ = o;
  MarkShapeChanged();
}

void Collider2D::MarkShapeChanged() {
  shapeDirty_ = true;
  // Outside a scene the flag is enough, because Add queues the collider anyway.
  if (scene_) scene_->Queue(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }

Bounds2D Collider2D::bounds() const {
  if (!scene_ || pieces_.empty()) {
    Vec2 p = transform().position().xy();
    return {p, p};
  }
  b2AABB box;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    b2AABB a;
    ShapeOf(pieces_[i]).ComputeAABB(&a, xf_, 0);
    if (i == 0) box = a;
    else box.Combine(a);
  }
  return {{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
}

bool Collider2D::OverlapPoint(Vec2 p) {
  if (!scene_) return false;
  // Only this collider is brought up to date; the rest of the scene keeps its last pose.
  scene_->SyncOne(this);
  for (const Piece& piece : pieces_)
    if (ShapeOf(piece).TestPoint(xf_, b2Vec2(p.x, p.y))) return true;
  return false;
}

bool Collider2D::AddPolygon(std::vector<Vec2> pts, std::vector<Shape>& out) {
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  // The engine welds points closer than half its slop and then needs a proper triangle;
  // anything less it would silently turn into a unit box.
  const float weld = 0.6f * b2_linearSlop;
  std::vector<b2Vec2> kept;
  for (Vec2 p : pts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    bool dup = std::any_of(kept.begin(), kept.end(), [&](const b2Vec2& k) {
      // Slightly stricter than the engine's own limit, so whatever is kept here is not welded
      // again by Set.
      return b2DistanceSquared(k, b2Vec2(p.x, p.y)) < weld * weld;
    });
    if (!dup) kept.emplace_back(p.x, p.y);
  }
  if (kept.size() < 3) return false;
  float area2 = 0;
  for (size_t i = 0; i < kept.size(); ++i) area2 += b2Cross(kept[i], kept[(i + 1) % kept.size()]);
  // area2 is twice the signed area; taking its absolute value accepts either winding and refuses
  // points on a line.
  if (std::fabs(area2) < 1e-6f) return false;
  b2PolygonShape poly;
  poly.Set(kept.data(), static_cast<int32>(kept.size()));
  // Exact outlines for overlap tests (the engine's skin only matters to its solver).
  poly.m_radius = 0;
  out.emplace_back(poly);
  return true;
}

void Collider2D::OnEnable() { PhysicsScene::Of(world()).Add(this); }

void Collider2D::OnDisable() {
  // scene_ is already null when the scene was destroyed first.
  if (scene_) scene_->Remove(this);
}

}  // namespace tdw::physics
