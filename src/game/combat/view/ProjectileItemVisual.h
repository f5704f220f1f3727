#pragma once
// A thrown item's flight on the clients, one object per throw made from the combat visual
// spawner's template. A rocket or a slowing shot climbs an eased arc with a sideways wobble,
// swelling at the top, pointing along its path, a smoke trail lagging behind its tail and a
// glow on its tip; a smoke bomb flies straight as a spinning ball of smoke shedding puffs.
// Either follows the target while this client has it (the throw-time position after that),
// then disappears and plays the item's hit animation. Nothing here runs on the server.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"
#include "render/Color.h"

namespace tdw {
namespace render {
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
}  // namespace render
struct UsableItemDefinition;

class ProjectileItemVisual : public engine::Component {
 public:
  // The spawner's template: a "ProjectileItem" object with its flying sprite as a child.
  static constexpr const char* kTemplateName = "ProjectileItem";
  // Registers the thrown item and smoke streak templates in a world; the module list calls it.
  static void InstallTemplates(engine::World& world);
  // The particle streak flown instead of the sprite by items with the streak look.
  static constexpr const char* kStreakTemplateName = "SmokeStreak";
  static constexpr float kMinFlight = 1.5f;
  static constexpr float kMinSmokeBombFlight = 0.2f;

  // --- template ---
  engine::Handle<render::SpriteRenderer> spriteRenderer;  // first active one among the children
  engine::Handle<render::TrailRenderer> trailRenderer;    // the template's own trail; kept off
  engine::Handle<render::SpriteRenderer> tipGlowRenderer;
  engine::Handle<render::TrailRenderer> smokeTrail;
  float smokeFollowDelay = 0.08f;
  std::string smokeStreakPrefab;  // a particle template for items with the streak look; none
  engine::Handle<render::ParticleSystem> smokeStreak;
  float arcHeight = 2.5f;
  float targetYOffset = 0.3f;
  float wobbleAmount = 0.06f;
  float wobbleSpeed = 20;
  float scaleMax = 1.15f;
  float rotationOffset = 90;

  // --- flight state ---
  const SpriteFrameList* frames = nullptr;
  float animFps = 20;
  int frameIndex = 0;
  float frameTimer = 0;
  engine::Vec3 lastPos{};
  engine::Handle<engine::GameObject> smokeFollower;
  engine::Vec3 smokeFollowerPos{};
  struct PastPosition {
    double time;
    engine::Vec3 position;
  };
  std::deque<PastPosition> posHistory;
  bool smokeBombMode = false;
  float smokePuffTimer = 0, smokeSpin = 0;
  float smokeBaseScale = 1;
  SpriteFrameList smokePuffFrames;

  // Starts the throw from `from`, where the object stands; `item` may be null (a plain flight
  // with nothing drawn but the hit animation it lacks).
  void Play(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback, const UsableItemDefinition* item,
            float duration);

  bool flying() const { return flying_; }
  float duration() const { return duration_; }
  float elapsed() const { return t_; }
  uint32_t targetNetId() const { return targetNetId_; }
  const std::string& itemId() const { return itemId_; }
  // The target's position on this client now, else the throw-time one.
  engine::Vec3 TargetPosition() const;
  // Where the trail's head stands `smokeFollowDelay` behind now, from the position history.
  engine::Vec3 LaggedPosition(double now) const;

  void Update() override;

 private:
  void FindRenderers();
  void ApplySmokeBallLook(const UsableItemDefinition& item);
  void ApplyItemLook(const UsableItemDefinition* item);
  void SetUpSmokeTrail(const UsableItemDefinition* item);
  void SetUpTipGlow(const UsableItemDefinition* item);
  void StartStreak();
  void StepNormal(float dt);
  void StepSmokeBomb(float dt);
  void Record();
  void Animate(float dt);
  void Land();
  void DetachTrailHead();
  void DetachStreak();

  const UsableItemDefinition* item_ = nullptr;
  std::string itemId_;
  engine::Vec3 from_{}, fallback_{};
  uint32_t targetNetId_ = 0;
  float duration_ = 0;
  float t_ = 0;
  bool flying_ = false;
  bool reachedEnd_ = false;
};

// One puff shed by a flying smoke bomb: grows to 1.8 times its size, turns and fades out over
// its life.
class SmokePuff : public engine::Component {
 public:
  static constexpr float Life = 0.55f;
  static SmokePuff* Spawn(engine::Vec3 pos, const SpriteFrameList& frames, render::Color color, float scale,
                          int sortingLayer, int sortingOrder);

  engine::Handle<render::SpriteRenderer> sr;
  float age = 0, startScale = 1, spin = 0;
  render::Color baseColor;

  void Update() override;
};

}  // namespace tdw
