#pragma once
// A shot's flight on the client: rented from a pool of the world, dressed in its ammunition's
// (or harpoon's) look, flown from its launch point to the target (the target's current
// position while it is spawned here, else the fallback) along a shallow arc over the flight
// time, then the impact unless the broadside shows one impact of its own, then back to the
// pool. The flight is stepped from Update rather than a routine so that a pooled projectile
// allocates nothing per shot. The server never makes these.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class IceTrailFx;

class ProjectileWaterReflection;

class ProjectileVisual : public engine::Component {
 public:
  // Idle projectiles kept per world; a release beyond this destroys.
  static constexpr size_t kPoolCapacity = 160;
  static constexpr float kStreamEase = 0;
  static constexpr float kStreamAccel = 0.6f;
  static constexpr float kStreamFullTailDistance = 6;
  static constexpr float kStreamMinTailScale = 0.4f;
  static constexpr float kStreamStretch = 0;
  // The template's picture for an id neither table holds.
  static constexpr const char* kTemplateSprite = "Combat/Ammo/ball_fly";
  static constexpr int kSortingOrder = 150;  // the template's picture, on the default layer

  engine::Handle<render::SpriteRenderer> spriteRenderer;
  float arcHeight = 1.4f;
  float targetYOffset = 0.25f;
  float rotateSpeed = 360.0f;
  bool useIceTrail = false;
  // The ice shot's trail and ribbon while it flies, rented from these templates.
  std::string iceTrailPrefab = "IceTrail", iceRibbonPrefab = "IceRibbon";
  engine::Handle<IceTrailFx> iceTrail, iceRibbon;
  // The current shot's animation (a list shared per ammunition), null for a still picture.
  const SpriteFrameList* frames = nullptr;
  float animFps = 12;
  int frameIndex = 0;
  float frameTimer = 0;
  float randomDelay = 0;
  float randomSpeed = 1;
  std::string currentAmmoId;
  bool suppressHitEffect = false;
  engine::Vec3 GroundPosition{0, 0, 0};
  bool InFlight = false;
  float baseArcHeight = 1.4f;
  // Set by the spawner after starting a shot of a shooter under the winter light.
  bool sparkle = false;
  float spriteAngleOffset = 0;
  bool streamAmmo = false;
  float baseSpriteScale = 1;

  // A projectile at `position`: an idle one of the pool, or a new copy of the template (with
  // "-legacyperf" always a new one, destroyed at release).
  static ProjectileVisual* Rent(engine::Vec3 position);
  static size_t PooledCount();
  // Every projectile of the world, idle and flying (destroyed ones may linger as dead handles).
  static const std::vector<engine::Handle<ProjectileVisual>>& All();
  // Rents since the world started, pooled or not (the load test's shot counter).
  static uint64_t RentCount();

  // Starts a shot (a running one is stopped first); `variantIndex` -1 for a single shot.
  void PlayToTarget(uint32_t targetNetId, engine::Vec3 fallback, const std::string& ammoId, float duration,
                    int variantIndex, bool suppressImpact);
  // Back to the pool, or destroyed when it is full or the projectile has no pool.
  void Release();

  render::SpriteRenderer* Renderer() const { return spriteRenderer.Get(); }
  // A shot is running: waiting out its start delay or in flight.
  bool flying() const { return running_; }
  int variantIndex() const { return variantIndex_; }
  float duration() const { return duration_; }
  // The flight time after the speed factor.
  float flightTime() const { return flightTime_; }
  float elapsed() const { return elapsed_; }
  uint32_t targetNetId() const { return targetNetId_; }
  engine::Vec3 launchPoint() const { return from_; }
  // Where the flight ends now (`GetAimPoint`).
  engine::Vec3 AimPoint() const;
  ProjectileWaterReflection* reflection() const;

  void Update() override;

 private:
  void ApplyAmmoVisual(const std::string& ammoId, int variantIndex);
  void ShowFrame(const std::shared_ptr<render::Sprite>& s);
  void StepFlight(float dt);
  void Arrive();
  void RotateToDirection(engine::Vec3 dir, float dt);
  void Init();

  engine::Vec3 from_{};
  engine::Vec3 fallback_{};
  uint32_t targetNetId_ = 0;
  float duration_ = 0;
  float flightTime_ = 0;
  float elapsed_ = 0;
  float delayLeft_ = 0;
  int variantIndex_ = -1;
  bool running_ = false;
  bool pooled_ = true;
  bool initialised_ = false;
  engine::Handle<render::SpriteRenderer> aimRenderer_;
};

// The mirrored, tinted copy of a projectile's picture on the water under it, in the
// three-dimensional sea look.
class ProjectileWaterReflection : public engine::Component {
 public:
  static constexpr float kAlpha = 0.38f;
  static constexpr int kSortingOrder = 2;
  static constexpr render::Color kTint{0.7f, 0.85f, 1.0f, 1.0f};

  void Init(ProjectileVisual* owner, render::SpriteRenderer* source);
  render::SpriteRenderer* Reflection() const { return reflection_.Get(); }

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Handle<ProjectileVisual> projectile_;
  engine::Handle<render::SpriteRenderer> source_;
  engine::Handle<render::SpriteRenderer> reflection_;
  float phase_ = 0;
};

// The impact look of an ammunition where a shot lands: its frames played once, then gone.
class AmmoHitEffect : public engine::Component {
 public:
  // Nothing for an id without impact frames.
  static AmmoHitEffect* SpawnIfConfigured(const std::string& ammoId, engine::Vec3 position,
                                          const render::SpriteRenderer* sortingReference);
  void Play(SpriteFrameList f, float fps, float scale, const render::SpriteRenderer* sortingReference);
  void Update() override;

  std::string ammoId;
  int frameIndex() const { return frameIndex_; }
  bool playing() const { return playing_; }

 private:
  engine::Handle<render::SpriteRenderer> sr_;
  SpriteFrameList frames_;
  float frameTime_ = 1;
  float frameTimer_ = 0;
  int frameIndex_ = 0;
  bool playing_ = false;
};

}  // namespace tdw
