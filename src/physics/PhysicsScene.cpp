/*
 * Answers overlap and cast queries over a world's colliders, using Box2D's dynamic tree to find
 * candidates and its shape routines to test them. Every synchronised convex piece owns one tree
 * proxy, and proxies_ leads from a proxy id back to the collider and piece. A query first brings
 * poses up to date, then lets the tree select by bounding box, filters by layer and trigger rules,
 * and tests the exact shapes. Results are sorted before they are handed out, because the tree's
 * own order depends on its history.
 */
#include "physics/PhysicsScene.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw::physics {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The two corners may come in any order; margin widens the box on all four sides.
b2AABB BoxAround(Vec2 lo, Vec2 hi, float margin) {
  b2AABB a;
  a.lowerBound.Set(std::min(lo.x, hi.x) - margin, std::min(lo.y, hi.y) - margin);
  a.upperBound.Set(std::max(lo.x, hi.x) + margin, std::max(lo.y, hi.y) + margin);
  return a;
}

// The smallest half size a query box gets, so that a zero-sized box still tests its area.
constexpr float kMinHalfSize = 1e-4f;

// Whether the segment a-b passes within `margin` of the box (slab test on the grown box).
bool SegmentMeetsBox(Vec2 a, Vec2 b, const b2AABB& box, float margin) {
  // lo..hi is the stretch of the segment, in fractions from a to b, that lies inside the slabs
  // seen so far. For a = (0, 0), b = (10, 0), margin 0 and a box from (4, -1) to (6, 1), x leaves
  // 0.4..0.6, and y only checks that 0 lies within -1..1, so the answer is true.
  float lo = 0, hi = 1;
  const float pa[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
  const float mn[2] = {box.lowerBound.x - margin, box.lowerBound.y - margin};
  const float mx[2] = {box.upperBound.x + margin, box.upperBound.y + margin};
  for (int i = 0; i < 2; ++i) {
    // A segment that runs parallel to this slab would divide by almost zero, so its constant
    // coordinate is compared instead.
    if (std::fabs(d[i]) < 1e-9f) {
      if (pa[i] < mn[i] || pa[i] > mx[i]) return false;
      continue;
    }
    float t1 = (mn[i] - pa[i]) / d[i], t2 = (mx[i] - pa[i]) / d[i];
    // Moving in the negative direction reaches the upper side first; after the swap t1 is the
    // entry and t2 the exit.
    if (t1 > t2) std::swap(t1, t2);
    lo = std::max(lo, t1);
    hi = std::min(hi, t2);
    if (lo > hi) return false;
  }
  return true;
}

}  // namespace

PhysicsScene::PhysicsScene() = default;

PhysicsScene::~PhysicsScene() {
  // Objects normally go first (the world destroys them before its services); colliders
  // still here just forget the scene.
  for (Collider2D* c : colliders_) {
    // With scene_ null, a later OnDisable or shape change does not reach for the destroyed scene.
    c->scene_ = nullptr;
    c->pieces_.clear();
    c->queued_ = false;
  }
}

PhysicsScene& PhysicsScene::Of(engine::World& world) {
  PhysicsScene& s = world.Service<PhysicsScene>();
  // EnsureSynced reads the frame counter through world_.
  s.world_ = &world;
  return s;
}

PhysicsScene* PhysicsScene::Current() {
  engine::World* w = engine::World::Current();
  return w ? &Of(*w) : nullptr;
}

// --- membership ---

void PhysicsScene::Add(Collider2D* c) {
  // A repeated Add does nothing, so colliders_ holds no duplicates.
  if (c->scene_ == this) return;
  c->scene_ = this;
  c->sceneIndex_ = colliders_.size();
  c->shapeDirty_ = true;
  colliders_.push_back(c);
  // Queue ignores a collider whose scene_ is not this one, so scene_ has to be set first. The
  // proxies are made at the next synchronisation.
  Queue(c);
}

void PhysicsScene::Remove(Collider2D* c) {
  if (c->scene_ != this) return;
  // The proxy ids are stored in the pieces, so the tree must be cleaned before the pieces are
  // cleared.
  DestroyProxies(c);
  c->pieces_.clear();
  size_t i = c->sceneIndex_;
  // The last collider takes the freed slot, which avoids shifting the rest: removing index 1 of 4
  // moves the collider at index 3 to slot 1 and updates its sceneIndex_. The order of colliders_
  // is not kept.
  colliders_[i] = colliders_.back();
  colliders_[i]->sceneIndex_ = i;
  colliders_.pop_back();
  if (c->queued_) {
    // An entry left behind would be synchronised after its collider has gone.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), c), queue_.end());
    c->queued_ = false;
  }
  c->scene_ = nullptr;
}

void PhysicsScene::Queue(Collider2D* c) {
  if (c->scene_ != this || c->queued_) return;
  c->queued_ = true;
  queue_.push_back(c);
}

// --- synchronisation ---

void PhysicsScene::SyncTransforms() {
  syncedFrame_ = world_ ? world_->time().frameCount : 0;
  // The loop below visits every collider, queued or not. Resetting the flags lets later changes
  // queue again.
  for (Collider2D* c : queue_) c->queued_ = false;
  queue_.clear();
  for (Collider2D* c : colliders_) SyncOne(c);
}

void PhysicsScene::EnsureSynced() {
  uint64_t frame = world_ ? world_->time().frameCount : 0;
  // The first query of a frame walks all colliders, later ones in that frame only the queue. An
  // object moved in between is seen at its old place until the next frame, unless
  // autoSyncTransforms is on, SyncTransforms is called or its collider is synchronised for another
  // reason.
  if (autoSyncTransforms || frame != syncedFrame_) {
    SyncTransforms();
    return;
  }
  if (queue_.empty()) return;
  // Moved out first, so that anything queued during the loop goes to a fresh list and not the one
  // being walked.
  auto pending = std::move(queue_);
  queue_.clear();
  for (Collider2D* c : pending) {
    c->queued_ = false;
    SyncOne(c);
  }
}

void PhysicsScene::SyncOne(Collider2D* c) {
  const engine::Transform& t = c->transform();
  engine::Vec3 p = t.position();
  float rot = t.rotationZ();
  engine::Vec3 s = t.lossyScale();
  Vec2 scale{s.x, s.y};
  // Updated ahead of the early returns: z orders results but does not count as a move.
  c->z_ = p.z;
  if (!Finite(p.xy()) || !std::isfinite(rot) || !Finite(scale)) {
    // A broken transform must not poison the tree; such a collider takes no part.
    DestroyProxies(c);
    c->pieces_.clear();
    // Forces a rebuild once the transform is finite again, even if the scale is the same as
    // before.
    c->shapeDirty_ = true;
    return;
  }
  bool moved = p.xy() != c->pos_ || rot != c->rot_;
  // Has to be taken before pos_ is overwritten.
  Vec2 delta = p.xy() - c->pos_;
  c->pos_ = p.xy();
  c->rot_ = rot;
  c->xf_.Set(B2(c->pos_), rot * engine::mathf::kDeg2Rad);
  // Scale is baked into the shapes, so changing it means new pieces, while position and rotation
  // live in xf_ alone. xf_ must be current by now, because CreateProxies computes the boxes from
  // it.
  if (c->shapeDirty_ || scale != c->scale_) {
    DestroyProxies(c);
    c->pieces_.clear();
    c->scale_ = scale;
    std::vector<Collider2D::Shape> shapes;
    c->BuildShapes(scale, shapes);
    for (auto& sh : shapes) c->pieces_.push_back({std::move(sh), -1});
    CreateProxies(c);
    c->shapeDirty_ = false;
    return;
  }
  if (!moved) return;
  for (auto& piece : c->pieces_) {
    b2AABB box;
    c->ShapeOf(piece).ComputeAABB(&box, c->xf_, 0);
    // The tree stores enlarged boxes, so a small move may need no reinsertion; delta lets it
    // stretch a new box along the motion.
    tree_.MoveProxy(piece.proxy, box, B2(delta));
  }
}

void PhysicsScene::CreateProxies(Collider2D* c) {
  for (size_t i = 0; i < c->pieces_.size(); ++i) {
    auto& piece = c->pieces_[i];
    b2AABB box;
    c->ShapeOf(piece).ComputeAABB(&box, c->xf_, 0);
    piece.proxy = tree_.CreateProxy(box, nullptr);
    // Ids are tree node indices, shared with inner nodes, so proxies_ can have gaps with no
    // collider. Id 7 makes it at least 8 long.
    if (static_cast<size_t>(piece.proxy) >= proxies_.size()) proxies_.resize(static_cast<size_t>(piece.proxy) + 1);
    proxies_[static_cast<size_t>(piece.proxy)] = {c, static_cast<int>(i)};
  }
}

void PhysicsScene::DestroyProxies(Collider2D* c) {
  for (auto& piece : c->pieces_) {
    if (piece.proxy < 0) continue;
    tree_.DestroyProxy(piece.proxy);
    // The tree reuses freed ids, so no stale entry may remain. With proxy back at -1, a second
    // call skips the piece.
    proxies_[static_cast<size_t>(piece.proxy)] = {};
    piece.proxy = -1;
  }
}

// --- filtering and ordering ---

bool PhysicsScene::Accepts(const Collider2D* c, int layerMask) const {
  if (c->Destroyed()) return false;
  const engine::GameObject& go = c->gameObject();
  if (go.Destroyed() || go.isTemplate) return false;
  if (c->isTrigger && !queriesHitTriggers) return false;
  // Guards the shift below, which is undefined for a negative or too large count.
  if (go.layer < 0 || go.layer >= kLayerCount) return false;
  return (layerMask & (1 << go.layer)) != 0;
}

// Adds to out each accepted collider with at least one piece that passes test, in tree order. The
// tree compares enlarged boxes only, so test has to decide the real overlap.
template <typename Test>
void PhysicsScene::Collect(const b2AABB& aabb, int layerMask, Stop stop, Test&& test, std::vector<Collider2D*>& out) {
  struct Callback {
    PhysicsScene* self;
    int mask;
    Stop stop;
    Test* test;
    std::vector<Collider2D*>* out;
    bool QueryCallback(int32 id) {
      const ProxyRef& ref = self->proxies_[static_cast<size_t>(id)];
      Collider2D* c = ref.collider;
      // True tells the tree to go on, false ends its walk.
      if (!c || !self->Accepts(c, mask)) return true;
      // Lists a collider of several pieces once and spares its other pieces the exact test. A
      // piece that failed does not rule out the others.
      if (std::find(out->begin(), out->end(), c) != out->end()) return true;
      if (!(*test)(*c, c->ShapeOf(c->pieces_[static_cast<size_t>(ref.piece)]))) return true;
      out->push_back(c);
      return stop != Stop::AtFirst;
    }
  } cb{this, layerMask, stop, &test, &out};
  tree_.Query(&cb, aabb);
}

void PhysicsScene::SortByDepth(std::vector<Collider2D*>& hits) const {
  std::sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
    if (a->z_ != b->z_) return a->z_ < b->z_;
    // Settles equal depths, so the order does not depend on the tree.
    return a->InstanceId() < b->InstanceId();
  });
}

Collider2D* PhysicsScene::First(std::vector<Collider2D*>& hits) const {
  if (hits.empty()) return nullptr;
  SortByDepth(hits);
  return hits.front();
}

// --- overlaps ---

std::vector<Collider2D*> PhysicsScene::ShapeOverlap(const b2Shape& shape, const b2Transform& xf, int layerMask,
                                                    Stop stop) {
  std::vector<Collider2D*> out;
  // An empty mask can match nothing, so it returns before paying for a synchronisation.
  if (layerMask == 0) return out;
  EnsureSynced();
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  Collect(box, layerMask, stop,
          [&](const Collider2D& c, const b2Shape& piece) { return b2TestOverlap(&shape, 0, &piece, 0, xf, c.xf_); },
          out);
  return out;
}

namespace {

bool MakeCircle(Vec2 center, float radius, b2CircleShape& out) {
  if (!Finite(center) || !std::isfinite(radius)) return false;
  // The circle sits at its local origin; the caller's transform carries the centre.
  out.m_p.SetZero();
  // A negative radius acts as 0, while NaN and infinity were refused above.
  out.m_radius = std::max(radius, 0.0f);
  return true;
}

bool MakeBox(Vec2 size, b2PolygonShape& out) {
  if (!Finite(size)) return false;
  // The absolute value admits negative sizes, which the area queries produce when their corners
  // are swapped. Size (0, -4) gives half sizes kMinHalfSize and 2.
  out.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinHalfSize), std::max(std::fabs(size.y) * 0.5f, kMinHalfSize));
  // Drops the skin a polygon shape starts with, so the box tests its exact outline.
  out.m_radius = 0;
  return true;
}

b2Transform At(Vec2 p, float degrees = 0) {
  b2Transform xf;
  xf.Set(B2(p), degrees * engine::mathf::kDeg2Rad);
  return xf;
}

}  // namespace

std::vector<Collider2D*> PhysicsScene::OverlapPointAll(Vec2 point, int layerMask) {
  std::vector<Collider2D*> out;
  if (layerMask == 0 || !Finite(point)) return out;
  EnsureSynced();
  b2Vec2 p = B2(point);
  Collect(BoxAround(point, point, 0), layerMask, Stop::Never,
          [&](const Collider2D& c, const b2Shape& piece) { return piece.TestPoint(c.xf_, p); }, out);
  SortByDepth(out);
  return out;
}

Collider2D* PhysicsScene::OverlapPoint(Vec2 point, int layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

// Repeats the point test instead of calling OverlapPointAll, so that it can stop at the first
// match and skip the sort.
bool PhysicsScene::CheckPoint(Vec2 point, int layerMask) {
  if (layerMask == 0 || !Finite(point)) return false;
  EnsureSynced();
  std::vector<Collider2D*> out;
  b2Vec2 p = B2(point);
  Collect(BoxAround(point, point, 0), layerMask, Stop::AtFirst,
          [&](const Collider2D& c, const b2Shape& piece) { return piece.TestPoint(c.xf_, p); }, out);
  return !out.empty();
}

std::vector<Collider2D*> PhysicsScene::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
  b2CircleShape circle;
  if (!MakeCircle(center, radius, circle)) return {};
  auto out = ShapeOverlap(circle, At(center), layerMask, Stop::Never);
  SortByDepth(out);
  return out;
}

Collider2D* PhysicsScene::OverlapCircle(Vec2 center, float radius, int layerMask) {
  b2CircleShape circle;
  if (!MakeCircle(center, radius, circle)) return nullptr;
  // Collects all matches although one is wanted: the first the tree finds need not have the
  // smallest z.
  auto out = ShapeOverlap(circle, At(center), layerMask, Stop::Never);
  return First(out);
}

bool PhysicsScene::CheckCircle(Vec2 center, float radius, int layerMask) {
  b2CircleShape circle;
  if (!MakeCircle(center, radius, circle)) return false;
  return !ShapeOverlap(circle, At(center), layerMask, Stop::AtFirst).empty();
}

std::vector<Collider2D*> PhysicsScene::OverlapBoxAll(Vec2 center, Vec2 size, float angle, int layerMask) {
  b2PolygonShape box;
  if (!Finite(center) || !std::isfinite(angle) || !MakeBox(size, box)) return {};
  auto out = ShapeOverlap(box, At(center, angle), layerMask, Stop::Never);
  SortByDepth(out);
  return out;
}

Collider2D* PhysicsScene::OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask) {
  b2PolygonShape box;
  if (!Finite(center) || !std::isfinite(angle) || !MakeBox(size, box)) return nullptr;
  auto out = ShapeOverlap(box, At(center, angle), layerMask, Stop::Never);
  return First(out);
}

bool PhysicsScene::CheckBox(Vec2 center, Vec2 size, float angle, int layerMask) {
  b2PolygonShape box;
  if (!Finite(center) || !std::isfinite(angle) || !MakeBox(size, box)) return false;
  return !ShapeOverlap(box, At(center, angle), layerMask, Stop::AtFirst).empty();
}

std::vector<Collider2D*> PhysicsScene::OverlapAreaAll(Vec2 a, Vec2 b, int layerMask) {
  // Corners (1, 5) and (4, 1) become centre (2.5, 3) and size (3, -4); MakeBox drops the sign, so
  // any two opposite corners work.
  return OverlapBoxAll((a + b) * 0.5f, b - a, 0, layerMask);
}
Collider2D* PhysicsScene::OverlapArea(Vec2 a, Vec2 b, int layerMask) {
  return OverlapBox((a + b) * 0.5f, b - a, 0, layerMask);
}
bool PhysicsScene::CheckArea(Vec2 a, Vec2 b, int layerMask) { return CheckBox((a + b) * 0.5f, b - a, 0, layerMask); }

namespace {

// Two independent 64-bit lanes over 32-bit words (the bit patterns of the floats).
struct DigestLanes {
  uint64_t a = 0x9e3779b97f4a7c15ull, b = 0xc2b2ae3d27d4eb4full;
  // Each step can be undone, so two different inputs never give the same output.
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
  }
  // Both lanes depend on all earlier words, so the order of the calls is part of the result.
  void Word(uint32_t w) {
    a = Mix(a ^ (w + 0x632be59bd9b4e019ull));
    b = Mix((b + w) * 0xff51afd7ed558ccdull);
  }
  void Float(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and +0 answer alike
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    Word(w);
  }
  void Point(const b2Vec2& p) {
    Float(p.x);
    Float(p.y);
  }
};

}  // namespace

// Condenses the colliders touching an area into 128 bits, so two states can be compared without
// keeping the shapes. Layer, piece count and world-space geometry go in; z and instance ids do
// not. Floats enter bit for bit, so even a tiny movement normally changes the digest.
std::array<uint64_t, 2> PhysicsScene::ShapeDigest(Vec2 a, Vec2 b, int layerMask) {
  std::vector<std::array<uint64_t, 2>> each;
  if (layerMask != 0 && Finite(a) && Finite(b)) {
    b2PolygonShape box;
    const Vec2 size = b - a;
    MakeBox(size, box);
    for (Collider2D* c : ShapeOverlap(box, At((a + b) * 0.5f), layerMask, Stop::Never)) {
      DigestLanes d;
      d.Word(static_cast<uint32_t>(c->gameObject().layer));
      d.Word(static_cast<uint32_t>(c->pieces_.size()));
      for (const Collider2D::Piece& piece : c->pieces_) {
        if (const auto* circle = std::get_if<b2CircleShape>(&piece.shape)) {
          // The kind, and the vertex count for polygons, come before the coordinates, so that
          // different shapes do not feed the same sequence of words.
          d.Word(1);
          // Taken to world space, so moving or rotating the object shows in the digest.
          d.Point(b2Mul(c->xf_, circle->m_p));
          d.Float(circle->m_radius);
        } else if (const auto* polygon = std::get_if<b2PolygonShape>(&piece.shape)) {
          d.Word(2);
          d.Word(static_cast<uint32_t>(polygon->m_count));
          d.Float(polygon->m_radius);
          for (int i = 0; i < polygon->m_count; ++i) d.Point(b2Mul(c->xf_, polygon->m_vertices[i]));
        }
      }
      each.push_back({d.a, d.b});
    }
  }
  // Makes the digest independent of the order of the overlap results, which follows z and instance
  // id.
  std::sort(each.begin(), each.end());
  DigestLanes all;
  // With no colliders or non-finite corners this is the digest of a count of 0, not a pair of
  // zeros.
  all.Word(static_cast<uint32_t>(each.size()));
  for (const auto& [x, y] : each) {
    all.Word(static_cast<uint32_t>(x));
    all.Word(static_cast<uint32_t>(x >> 32));
    all.Word(static_cast<uint32_t>(y));
    all.Word(static_cast<uint32_t>(y >> 32));
  }
  return {all.a, all.b};
}

// --- casts ---

std::vector<RaycastHit2D> PhysicsScene::Cast(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask,
                                             bool all) {
  std::vector<RaycastHit2D> hits;
  // An infinite distance is allowed, since the clamp below limits it; NaN would pass through the
  // clamp, so it is refused.
  if (layerMask == 0 || !Finite(origin) || !Finite(direction) || std::isnan(distance) || !std::isfinite(radius))
    return hits;
  radius = std::max(radius, 0.0f);
  float len = direction.Magnitude();
  // Direction (3, 4) with distance 10 gives dir (0.6, 0.8) and an end 6 right and 8 up. A
  // direction of almost no length turns the cast into a test at the origin.
  Vec2 dir = len > 1e-6f ? direction / len : Vec2{};
  distance = len > 1e-6f ? std::clamp(distance, 0.0f, kMaxCastDistance) : 0.0f;
  Vec2 end = origin + dir * distance;
  EnsureSynced();

  // Candidates: every accepted piece whose box meets the swept box.
  std::vector<ProxyRef> candidates;
  struct Callback {
    PhysicsScene* self;
    int mask;
    Vec2 from, to;
    float margin;
    std::vector<ProxyRef>* out;
    bool QueryCallback(int32 id) {
      const ProxyRef& ref = self->proxies_[static_cast<size_t>(id)];
      // The swept box of a diagonal cast holds much that the cast never comes near.
      if (ref.collider && self->Accepts(ref.collider, mask) &&
          SegmentMeetsBox(from, to, self->tree_.GetFatAABB(id), margin))
        out->push_back(ref);
      return true;
    }
  } cb{this, layerMask, origin, end, radius + 1e-4f, &candidates};
  // Collects candidates first and tests shapes afterwards; the small extra margin keeps a piece
  // that only just touches the path from being lost to rounding.
  tree_.Query(&cb, BoxAround(origin, end, radius + 1e-4f));

  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform start = At(origin);
  for (const ProxyRef& ref : candidates) {
    Collider2D* c = ref.collider;
    const b2Shape& shape = c->ShapeOf(c->pieces_[static_cast<size_t>(ref.piece)]);
    RaycastHit2D hit;
    // A start inside the shape is handled apart, because neither cast below reports it as a hit.
    bool inside = radius > 0 ? b2TestOverlap(&circle, 0, &shape, 0, start, c->xf_) : shape.TestPoint(c->xf_, B2(origin));
    if (inside) {
      if (!queriesStartInColliders) continue;
      hit.collider = c;
      hit.point = origin;
      // There is no surface to take a normal from, so it points back along the cast; fraction and
      // distance keep their defaults.
      hit.normal = -dir;
      hit.centroid = origin;
    } else if (distance > 0) {
      if (radius > 0) {
        b2ShapeCastInput in;
        in.proxyA.Set(&shape, 0);
        in.proxyB.Set(&circle, 0);
        in.transformA = c->xf_;
        in.transformB = start;
        // The collider's shape stands still as A and the circle moves as B, so lambda is the
        // fraction of the whole path.
        in.translationB = B2(end - origin);
        b2ShapeCastOutput out;
        if (!b2ShapeCast(&out, &in)) continue;
        hit.collider = c;
        hit.fraction = out.lambda;
        hit.normal = V2(out.normal);
        // The cast keeps a skin of at least the engine's polygon radius round the shape;
        // report the point on the outline itself.
        float skin = std::max(shape.m_radius, b2_polygonRadius) - shape.m_radius;
        // A polygon of radius 0 is corrected by the full b2_polygonRadius, a circle with a larger
        // radius than that by nothing.
        hit.point = V2(out.point) - hit.normal * skin;
      } else {
        b2RayCastInput in;
        in.p1 = B2(origin);
        in.p2 = B2(end);
        in.maxFraction = 1;
        b2RayCastOutput out;
        if (!shape.RayCast(&out, in, c->xf_, 0)) continue;
        hit.collider = c;
        hit.fraction = out.fraction;
        hit.normal = V2(out.normal);
        hit.point = origin + (end - origin) * out.fraction;
      }
      hit.distance = distance * hit.fraction;
      // Centre of the moving circle at contact; for a ray it coincides with the hit point.
      hit.centroid = origin + dir * hit.distance;
    } else {
      // A cast of no length hits only what already covers its origin.
      continue;
    }
    // One hit per collider: the nearest of its parts.
    auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit2D& h) { return h.collider == c; });
    if (same == hits.end()) hits.push_back(hit);
    else if (hit.fraction < same->fraction) *same = hit;
  }
  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    // Each collider appears once, so equal fractions are always settled by differing ids.
    return a.collider->InstanceId() < b.collider->InstanceId();
  });
  // Cut only after sorting, because candidates arrive in tree order and the nearest may come last.
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

RaycastHit2D PhysicsScene::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask) {
  auto hits = Cast(origin, radius, direction, distance, layerMask, false);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> PhysicsScene::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                      int layerMask) {
  return Cast(origin, radius, direction, distance, layerMask, true);
}

RaycastHit2D PhysicsScene::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  // Radius 0 makes Cast use the exact ray test and TestPoint instead of the circle sweep.
  auto hits = Cast(origin, 0, direction, distance, layerMask, false);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> PhysicsScene::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  return Cast(origin, 0, direction, distance, layerMask, true);
}

}  // namespace tdw::physics
