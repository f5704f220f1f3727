#pragma once
// The explosion over a sinking ship or a destroyed tower: played once on the effect's own
// renderer, or on a free-standing object that outlives the ship. Its renderer switches its own
// visibility; the distance fade never switches it on and only scales its transparency. A
// watchdog hides an explosion whose routine was cut off before its last frame.
#include <optional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

class ShipExplosionEffect : public engine::Component, public SelfShownRenderers {
 public:
  // The effect's renderer; found on the object or its children when not set.
  engine::Handle<render::SpriteRenderer> explosionRenderer;
  SpriteFrameList explosionFrames;
  float explosionFps = 16;
  engine::Vec2 explosionOffset{0, 0};
  int orderInLayerWhenPlaying = 202;

  render::SpriteRenderer* Renderer() const { return FindEffectRenderer(*this, explosionRenderer); }
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override {
    if (auto* r = Renderer()) out.push_back(r);
  }

  // Plays on the attached renderer, activating the effect's object when it is inactive.
  void PlayExplosion();
  // Plays on a new "DetachedExplosion" object at `center` (x, y; z from the source) or at the
  // source renderer's position; nothing on a dedicated server.
  void PlayExplosionDetached(std::optional<engine::Vec3> center = std::nullopt);

  bool playing() const { return activeRoutine_ != 0; }
  float activeUntilTime() const { return activeUntilTime_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  render::SpriteRenderer* CacheRenderer();
  uint64_t activeRoutine_ = 0;
  float activeUntilTime_ = -1;
};

// Steps an explosion's frames on its own object by accumulated time and destroys the object
// after the last one.
class DetachedExplosionRunner : public engine::Component {
 public:
  void Play(SpriteFrameList f, float framesPerSecond);
  void Update() override;

  const SpriteFrameList& frames() const { return frames_; }
  float fps() const { return fps_; }

 private:
  SpriteFrameList frames_;
  float fps_ = 1;
  float t_ = 0;
  engine::Handle<render::SpriteRenderer> sr_;
};

}  // namespace tdw
