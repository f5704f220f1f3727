/*
 * Moves a kinematic body by writing its object's transform at once, then queues its colliders so
 * that the scene's next query finds them there.
 */
#include "physics/Rigidbody2D.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"

namespace tdw::physics {

Vec2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().rotationZ(); }

void Rigidbody2D::MovePosition(Vec2 p) {
  // NaN or infinity is dropped here, before it can reach the transform.
  if (!isKinematic() || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
  auto& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  Resync();
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!isKinematic() || !std::isfinite(degrees)) return;
  transform().SetRotationZ(degrees);
  Resync();
}

void Rigidbody2D::Resync() {
  PhysicsScene* scene = world().FindService<PhysicsScene>();
  // Without a scene the transform change still stands; there is nothing to queue.
  if (!scene) return;
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>())
    if (c->IsInScene() && c->attachedRigidbody() == this) scene->Queue(c);
}

}  // namespace tdw::physics
