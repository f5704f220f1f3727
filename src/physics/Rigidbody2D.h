#pragma once
// A body for the colliders on its object and its children. Nothing is simulated here (no
// forces, no contacts, so no body ever pushes another): a static body stays where its
// transform puts it, a kinematic one is moved by MovePosition and MoveRotation.
#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw::physics {

using engine::Vec2;

enum class RigidbodyType2D { Kinematic, Static };

class Rigidbody2D : public engine::Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Kinematic;
  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }

  Vec2 position() const;
  float rotation() const;  // degrees about z

  // Kinematic bodies only (a static body stays put). The move happens at once: the
  // object's x and y change (z is kept) and the colliders are resynchronised before the
  // next query.
  void MovePosition(Vec2 p);
  void MoveRotation(float degrees);

 private:
  void Resync();
};

}  // namespace tdw::physics
