#pragma once
// A circle around the collider's offset. Its world radius is `radius` times the larger of
// the object's x and y scale.
#include "physics/Collider2D.h"

namespace tdw::physics {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildShapes(Vec2 scale, std::vector<Shape>& out) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace tdw::physics
