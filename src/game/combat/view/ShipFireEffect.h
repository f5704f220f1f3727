#pragma once
// The flames over a ship or tower: a frame loop while the hit-point ratio lies in
// (0, fireThreshold], hidden otherwise. Its renderer switches its own visibility; the distance
// fade never switches it on and only scales its transparency.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "engine/Routine.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

class ShipFireEffect : public engine::Component, public SelfShownRenderers {
 public:
  // The effect's renderer; found on the object or its children when not set.
  engine::Handle<render::SpriteRenderer> fireRenderer;
  std::vector<std::shared_ptr<render::Sprite>> fireFrames;
  float fireFps = 12;
  float fireThreshold = 0.6f;
  engine::Vec2 fireOffset{0, 0};
  int orderInLayerWhenPlaying = 200;

  render::SpriteRenderer* Renderer() const;
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override {
    if (auto* r = Renderer()) out.push_back(r);
  }
  // A ship that comes back into view still burning shows its flames again.
  void ShowSelfShownAgain() override {
    if (isBurningByHp_ && !playOnceRoutine_) StartLoopFire();
  }

  // The ship's ratio of current to maximum hit points.
  void UpdateFireState(float hpRatio);
  // Shows the flame frames once, then hands back to the loop or hides (nothing calls it yet).
  void PlayFireOnce();
  // The ship sank or was removed: the flames go out.
  void StopFire();

  bool isBurningByHp() const { return isBurningByHp_; }
  int frameIndex() const { return frameIndex_; }
  int originalOrderInLayer() const { return originalOrderInLayer_; }

  // Calls received (the ship's stats and their tests read these).
  int fireStateUpdates = 0;
  float lastHealthFraction = 1.0f;
  int fireStops = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  render::SpriteRenderer* CacheRenderer();
  void StartLoopFire();
  void HideRenderer();
  engine::Routine PlayOnceRoutine();
  void EndPlayOnce();

  uint64_t playOnceRoutine_ = 0;

  float animTimer_ = 0;
  int frameIndex_ = 0;
  bool isBurningByHp_ = false;
  int originalOrderInLayer_ = 0;
};

}  // namespace tdw
