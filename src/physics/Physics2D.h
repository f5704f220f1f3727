#pragma once
// The current world's physics queries as free-standing calls, for stateless helpers (land
// tests) that have no world at hand. With no current world every query finds nothing.
// See PhysicsScene for what the queries see and when transforms are synchronised.
#include <vector>

#include "physics/PhysicsScene.h"

namespace tdw::physics {

struct Physics2D {
  static Collider2D* OverlapPoint(Vec2 p, int mask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 p, int mask = kDefaultRaycastLayers);
  static Collider2D* OverlapCircle(Vec2 c, float r, int mask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 c, float r, int mask = kDefaultRaycastLayers);
  static Collider2D* OverlapBox(Vec2 c, Vec2 size, float angle, int mask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vec2 c, Vec2 size, float angle, int mask = kDefaultRaycastLayers);
  static Collider2D* OverlapArea(Vec2 a, Vec2 b, int mask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapAreaAll(Vec2 a, Vec2 b, int mask = kDefaultRaycastLayers);
  static bool CheckPoint(Vec2 p, int mask = kDefaultRaycastLayers);
  static bool CheckCircle(Vec2 c, float r, int mask = kDefaultRaycastLayers);
  static bool CheckBox(Vec2 c, Vec2 size, float angle, int mask = kDefaultRaycastLayers);
  static bool CheckArea(Vec2 a, Vec2 b, int mask = kDefaultRaycastLayers);
  static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 dir, float distance = kInfinity,
                                 int mask = kDefaultRaycastLayers);
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 dir, float distance = kInfinity,
                                                 int mask = kDefaultRaycastLayers);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance = kInfinity, int mask = kDefaultRaycastLayers);
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 dir, float distance = kInfinity,
                                              int mask = kDefaultRaycastLayers);
  static void SyncTransforms();
};

}  // namespace tdw::physics
