#pragma once
// The flash of a hit over a ship and, on a renderer of its own made at the first heal, the heal
// burst. Its renderer switches its own visibility; the distance fade never switches it on and
// only scales its transparency.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class ShipHitEffect : public engine::Component, public SelfShownRenderers {
 public:
  using Frames = std::vector<std::shared_ptr<render::Sprite>>;
  // The effect's renderer; found on the object or its children when not set.
  engine::Handle<render::SpriteRenderer> hitRenderer;
  Frames hitFrames;
  float hitFps = 24;
  engine::Vec2 hitOffset{0, 0};
  int orderInLayerWhenPlaying = 201;
  Frames healFrames;
  float healFps = 24;
  float healScale = 1;

  render::SpriteRenderer* Renderer() const;
  // The heal burst's renderer, made at the first heal.
  render::SpriteRenderer* HealRenderer() const { return healRenderer_.Get(); }
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override {
    if (auto* r = Renderer()) out.push_back(r);
    if (auto* r = HealRenderer()) out.push_back(r);
  }

  // Plays the hit flash from its first frame (a running one starts again).
  void PlayHit();
  // Plays the heal burst; nothing without heal frames or on a switched-off effect.
  void PlayHeal();

  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine PlayFrames(engine::Handle<render::SpriteRenderer> r, Frames frames, float fps, int order);
  uint64_t hitRoutine_ = 0;
  uint64_t healRoutine_ = 0;
  engine::Handle<render::SpriteRenderer> healRenderer_;
};

}  // namespace tdw
