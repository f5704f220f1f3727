#pragma once
// A shot's flight on the client: rented from a pool of the world, flown from its launch point
// to the target (the target's current position while it is spawned here, else the fallback)
// along an arc over `duration` seconds, then the impact unless the broadside shows one impact
// of its own, then back to the pool. The server never makes these.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class ProjectileVisual : public engine::Component {
 public:
  // Pooled projectiles kept inactive per world; a release beyond this destroys.
  static constexpr size_t kPoolCapacity = 160;

  float arcHeight = 1.4f;
  float targetYOffset = 0.25f;
  float rotateSpeed = 720.0f;
  bool sparkle = false;

  // A projectile at `position`: an idle one of the pool, or a new one.
  static ProjectileVisual* Rent(engine::Vec3 position);
  // Pooled projectiles waiting in the current world.
  static size_t PooledCount();

  // Flies to `targetNetId` (0: none) or `fallback`; `variantIndex` -1 for a single shot.
  void PlayToTarget(uint32_t targetNetId, engine::Vec3 fallback, const std::string& ammoId, float duration,
                    int variantIndex, bool suppressImpact);
  // Back to the pool, or destroyed when it is full.
  void Release();

  render::SpriteRenderer* Renderer() const { return GetComponent<render::SpriteRenderer>(); }
  bool flying() const { return flying_; }
  int variantIndex() const { return variantIndex_; }
  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }
  uint32_t targetNetId() const { return targetNetId_; }
  engine::Vec3 launchPoint() const { return from_; }
  // Where the flight ends now: the target's position while it is spawned here, else the fallback,
  // `targetYOffset` above it.
  engine::Vec3 AimPoint() const;

  void Update() override;

 private:
  engine::Vec3 from_{};
  engine::Vec3 fallback_{};
  std::string ammoId_;
  uint32_t targetNetId_ = 0;
  float duration_ = 0;
  float elapsed_ = 0;
  int variantIndex_ = -1;
  bool suppressImpact_ = false;
  bool flying_ = false;
};

// The impact look of an ammunition where a shot lands; it goes by itself after its time.
class AmmoHitEffect : public engine::Component {
 public:
  static constexpr float kLifetime = 0.4f;
  static AmmoHitEffect* SpawnIfConfigured(const std::string& ammoId, engine::Vec3 position,
                                          const render::SpriteRenderer* sortingReference);
  std::string ammoId;
};

}  // namespace tdw
