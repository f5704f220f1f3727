#pragma once
// A box centred on the collider's offset, `size` in the object's units.
#include "physics/Collider2D.h"

namespace tdw::physics {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);

 protected:
  void BuildShapes(Vec2 scale, std::vector<Shape>& out) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace tdw::physics
