#pragma once
// The 2-D physics scene of one world: its colliders in a Box2D broad-phase tree, its layer
// table, and the queries. Worlds never share a scene, so a server and clients in one
// process see only their own colliders.
//
// Transforms: colliders follow their objects. Before a query the scene synchronises
// every collider once per frame (the first query of a frame), and at once those added,
// re-enabled, reshaped or moved through a Rigidbody2D since. An object moved by setting its
// transform after the frame's first query is seen at the next frame, after
// SyncTransforms(), or on every query with `autoSyncTransforms` (which costs a pass over
// all colliders per query).
//
// Filters: a query sees colliders whose object's layer is in the mask, and triggers only
// with `queriesHitTriggers`. Colliders of objects destroyed during the frame are no longer
// found. "First" answers prefer the collider with the lowest z, then the one made first.
#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "physics/Collider2D.h"
#include "physics/LayerMask.h"

namespace tdw::engine {
class World;
}

namespace tdw::physics {

using engine::Vec2;

// Casts longer than this are cut to it (the broad phase needs a finite sweep).
constexpr float kMaxCastDistance = 100000.0f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;     // where the cast touched the collider
  Vec2 normal;    // surface normal there, pointing back at the cast
  Vec2 centroid;  // centre of the cast shape at the hit
  float distance = 0;
  float fraction = 0;  // distance / cast length
  explicit operator bool() const { return collider != nullptr; }
};

class PhysicsScene {
 public:
  PhysicsScene();
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  static PhysicsScene& Of(engine::World& world);
  // The current world's scene, or nullptr when no world is current.
  static PhysicsScene* Current();

  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }

  bool queriesHitTriggers = true;
  // Casts that start inside a collider report it at distance 0.
  bool queriesStartInColliders = true;
  bool autoSyncTransforms = false;

  // Brings every collider to its object's current transform now.
  void SyncTransforms();
  int ColliderCount() const { return static_cast<int>(colliders_.size()); }

  // --- overlap queries ---
  Collider2D* OverlapPoint(Vec2 point, int layerMask = kDefaultRaycastLayers);
  std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kDefaultRaycastLayers);
  Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers);
  std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers);
  // A box of `size` centred on `center`, turned by `angle` degrees.
  Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask = kDefaultRaycastLayers);
  std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, int layerMask = kDefaultRaycastLayers);
  // The axis-aligned rectangle with corners a and b.
  Collider2D* OverlapArea(Vec2 a, Vec2 b, int layerMask = kDefaultRaycastLayers);
  std::vector<Collider2D*> OverlapAreaAll(Vec2 a, Vec2 b, int layerMask = kDefaultRaycastLayers);

  // Whether anything is hit at all: stops at the first collider found, so cheaper than the
  // forms above when the answer is all that matters (land tests).
  bool CheckPoint(Vec2 point, int layerMask = kDefaultRaycastLayers);
  bool CheckCircle(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers);
  bool CheckBox(Vec2 center, Vec2 size, float angle, int layerMask = kDefaultRaycastLayers);
  bool CheckArea(Vec2 a, Vec2 b, int layerMask = kDefaultRaycastLayers);

  // A digest of what the queries with this mask meet inside the area between a and b: every
  // piece of every collider there, in world space, whatever order they came in. Two scenes
  // of the same digest answer every such query in the area alike.
  std::array<uint64_t, 2> ShapeDigest(Vec2 a, Vec2 b, int layerMask);

  // --- casts (direction need not be unit length; a zero direction only finds colliders
  // the shape starts in) ---
  RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                          int layerMask = kDefaultRaycastLayers);
  // Every collider hit, nearest first (one hit per collider).
  std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                          int layerMask = kDefaultRaycastLayers);
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity, int layerMask = kDefaultRaycastLayers);
  std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                       int layerMask = kDefaultRaycastLayers);

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct ProxyRef {
    Collider2D* collider = nullptr;
    int piece = -1;
  };
  enum class Stop { AtFirst, Never };

  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Queue(Collider2D* c);
  void EnsureSynced();
  void SyncOne(Collider2D* c);
  void DestroyProxies(Collider2D* c);
  void CreateProxies(Collider2D* c);
  bool Accepts(const Collider2D* c, int layerMask) const;
  // Runs the exact test on every accepted piece whose box overlaps `aabb`; collects each
  // collider once. Stops at the first hit with Stop::AtFirst.
  template <typename Test>
  void Collect(const b2AABB& aabb, int layerMask, Stop stop, Test&& test, std::vector<Collider2D*>& out);
  Collider2D* First(std::vector<Collider2D*>& hits) const;
  void SortByDepth(std::vector<Collider2D*>& hits) const;
  std::vector<Collider2D*> ShapeOverlap(const b2Shape& shape, const b2Transform& xf, int layerMask, Stop stop);
  std::vector<RaycastHit2D> Cast(Vec2 origin, float radius, Vec2 direction, float distance, int layerMask, bool all);

  engine::World* world_ = nullptr;
  LayerTable layers_;
  b2DynamicTree tree_;
  std::vector<ProxyRef> proxies_;  // by proxy id
  std::vector<Collider2D*> colliders_;
  std::vector<Collider2D*> queue_;
  uint64_t syncedFrame_ = ~uint64_t{0};
};

}  // namespace tdw::physics
