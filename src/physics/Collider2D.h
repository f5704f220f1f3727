#pragma once
// Base of the 2-D colliders. A collider is part of its world's physics scene while it is
// enabled on an active object; it follows its object's transform (position x, y, rotation
// about z and scale), synchronised before queries (see PhysicsScene).
//
// Its layer is its object's `layer`. A trigger collider is found by queries unless the
// scene's `queriesHitTriggers` is off; nothing here makes contacts.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw::physics {

using engine::Vec2;
class PhysicsScene;
class Rigidbody2D;

// World-space axis-aligned box.
struct Bounds2D {
  Vec2 min, max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  Vec2 extents() const { return size() * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Collider2D : public engine::Component {
 public:
  bool isTrigger = false;

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);

  // The rigidbody on this object or the nearest parent, or nullptr (a static collider).
  Rigidbody2D* attachedRigidbody() const;
  // In the physics scene now (enabled, active, and with a shape of non-zero size).
  bool IsInScene() const { return scene_ != nullptr; }
  // World bounds as of the last synchronisation; empty at the object's position when the
  // collider is not in the scene.
  Bounds2D bounds() const;
  // Whether a world point lies inside (synchronises this collider first).
  bool OverlapPoint(Vec2 worldPoint);
  // Convex parts in the scene (a concave polygon is several).
  int shapeCount() const { return static_cast<int>(pieces_.size()); }

 protected:
  using Shape = std::variant<b2CircleShape, b2PolygonShape>;
  // Shapes in the object's frame with the object's scale applied; none for a collider of
  // no size. Called again after MarkShapeChanged and when the scale changes.
  virtual void BuildShapes(Vec2 scale, std::vector<Shape>& out) const = 0;
  // Shape fields changed: rebuilt at the next synchronisation.
  void MarkShapeChanged();
  // Adds a convex polygon given counter-clockwise (3..8 points); refuses pieces that the
  // physics engine would weld into less than a triangle.
  static bool AddPolygon(std::vector<Vec2> pts, std::vector<Shape>& out);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsScene;
  struct Piece {
    Shape shape;
    int proxy = -1;
  };
  const b2Shape& ShapeOf(const Piece& p) const {
    return std::visit([](const auto& s) -> const b2Shape& { return s; }, p.shape);
  }

  Vec2 offset_;
  PhysicsScene* scene_ = nullptr;
  size_t sceneIndex_ = 0;
  bool shapeDirty_ = true;
  bool queued_ = false;  // in the scene's list of colliders to synchronise
  std::vector<Piece> pieces_;
  b2Transform xf_;
  // Pose at the last synchronisation.
  Vec2 pos_;
  float z_ = 0;
  float rot_ = 0;
  Vec2 scale_{1, 1};
};

}  // namespace tdw::physics
