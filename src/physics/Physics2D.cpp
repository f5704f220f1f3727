/*
 * Forwards each static query to the physics scene of the current world. All calls that return
 * something go through one helper, which substitutes an empty result when no world is current.
 * Synchronisation, filtering and ordering are left entirely to the scene.
 */
#include "physics/Physics2D.h"

namespace tdw::physics {

namespace {
// R appears only as the return type and cannot be deduced, so each caller names it. The lambdas
// may capture their arguments by reference because f runs before this returns.
template <typename R, typename F>
R OnCurrent(F&& f) {
  PhysicsScene* s = PhysicsScene::Current();
  // R{} is nullptr, false, an empty vector or a default RaycastHit2D, so a caller cannot tell a
  // missing world from a query that found nothing.
  return s ? f(*s) : R{};
}
}  // namespace

// When several colliders contain the point, the scene picks the one with the smallest z.
Collider2D* Physics2D::OverlapPoint(Vec2 p, int m) {
  return OnCurrent<Collider2D*>([&](PhysicsScene& s) { return s.OverlapPoint(p, m); });
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, int m) {
  return OnCurrent<std::vector<Collider2D*>>([&](PhysicsScene& s) { return s.OverlapPointAll(p, m); });
}
Collider2D* Physics2D::OverlapCircle(Vec2 c, float r, int m) {
  return OnCurrent<Collider2D*>([&](PhysicsScene& s) { return s.OverlapCircle(c, r, m); });
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 c, float r, int m) {
  return OnCurrent<std::vector<Collider2D*>>([&](PhysicsScene& s) { return s.OverlapCircleAll(c, r, m); });
}
Collider2D* Physics2D::OverlapBox(Vec2 c, Vec2 size, float a, int m) {
  return OnCurrent<Collider2D*>([&](PhysicsScene& s) { return s.OverlapBox(c, size, a, m); });
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 c, Vec2 size, float a, int m) {
  return OnCurrent<std::vector<Collider2D*>>([&](PhysicsScene& s) { return s.OverlapBoxAll(c, size, a, m); });
}
Collider2D* Physics2D::OverlapArea(Vec2 a, Vec2 b, int m) {
  return OnCurrent<Collider2D*>([&](PhysicsScene& s) { return s.OverlapArea(a, b, m); });
}
std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vec2 a, Vec2 b, int m) {
  return OnCurrent<std::vector<Collider2D*>>([&](PhysicsScene& s) { return s.OverlapAreaAll(a, b, m); });
}
// The Check calls can stop at the first match and need no sorting, which makes them the cheaper
// choice when only yes or no matters.
bool Physics2D::CheckPoint(Vec2 p, int m) {
  return OnCurrent<bool>([&](PhysicsScene& s) { return s.CheckPoint(p, m); });
}
bool Physics2D::CheckCircle(Vec2 c, float r, int m) {
  return OnCurrent<bool>([&](PhysicsScene& s) { return s.CheckCircle(c, r, m); });
}
bool Physics2D::CheckBox(Vec2 c, Vec2 size, float a, int m) {
  return OnCurrent<bool>([&](PhysicsScene& s) { return s.CheckBox(c, size, a, m); });
}
bool Physics2D::CheckArea(Vec2 a, Vec2 b, int m) {
  return OnCurrent<bool>([&](PhysicsScene& s) { return s.CheckArea(a, b, m); });
}
// Without a hit the returned value is a default RaycastHit2D, so test its collider before using
// the other fields.
RaycastHit2D Physics2D::CircleCast(Vec2 o, float r, Vec2 d, float dist, int m) {
  return OnCurrent<RaycastHit2D>([&](PhysicsScene& s) { return s.CircleCast(o, r, d, dist, m); });
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 o, float r, Vec2 d, float dist, int m) {
  return OnCurrent<std::vector<RaycastHit2D>>([&](PhysicsScene& s) { return s.CircleCastAll(o, r, d, dist, m); });
}
RaycastHit2D Physics2D::Raycast(Vec2 o, Vec2 d, float dist, int m) {
  return OnCurrent<RaycastHit2D>([&](PhysicsScene& s) { return s.Raycast(o, d, dist, m); });
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 o, Vec2 d, float dist, int m) {
  return OnCurrent<std::vector<RaycastHit2D>>([&](PhysicsScene& s) { return s.RaycastAll(o, d, dist, m); });
}
void Physics2D::SyncTransforms() {
  // Has no result to substitute, so it tests the scene itself instead of using OnCurrent.
  if (PhysicsScene* s = PhysicsScene::Current()) s->SyncTransforms();
}

}  // namespace tdw::physics
