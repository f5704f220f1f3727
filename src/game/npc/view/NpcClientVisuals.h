#pragma once
// Two client touches of a computer ship: a sound each time it comes into the main camera's
// view, and the animated ice laid over it while ice ammunition holds it frozen.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace audio {
class AudioClip;
}
class PlayerFreezeEffectOnline;

// Plays `clip` once whenever the ship enters the view, tested every `checkInterval` seconds of
// unscaled time. Silent on the dedicated server.
class NpcAppearSound : public engine::Component {
 public:
  std::shared_ptr<audio::AudioClip> clip;
  float checkInterval = 0.2f;
  int playedCount = 0;  // the sounds asked for, for the views' tests

  // Whether the renderer is enabled, active and overlaps the main camera's view.
  static bool IsOnScreen(const render::SpriteRenderer* sr);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  engine::Handle<render::SpriteRenderer> sr_;
  bool wasVisible_ = false;
  double nextCheck_ = 0;
};

// The ice over a frozen computer ship, on the object of its hull renderer: the frames of the
// shooter's freeze settings play once, then swing between the loop's first frame and the last
// until the freeze ends. A later freeze only moves the end further.
class NpcFreezeVisual : public engine::Component {
 public:
  static void Play(engine::GameObject* npc, const PlayerFreezeEffectOnline* settings, float seconds);

  render::SpriteRenderer* iceRenderer() const { return ice_.Get(); }
  double endTime() const { return endTime_; }
  int frame() const { return frame_; }
  bool running() const { return routine_ != 0; }

  void OnDisable() override;

 private:
  struct Settings {
    std::vector<std::shared_ptr<render::Sprite>> frames;
    float frameSpeed = 0.07f;
    int loopStartFrame = 6;
    float iceSizeToShip = 1.35f;
    float iceBlobWidthFraction = 0.51f;
    float iceAlpha = 0.92f;
    std::shared_ptr<render::Material> material;
  };
  void Show(render::SpriteRenderer& shipSr, Settings s, float seconds);
  void Fit(const render::SpriteRenderer& shipSr, const Settings& s);
  engine::Routine Animate(Settings s);
  void ShowFrame(const Settings& s, int f);
  double GameTime() const;

  engine::Handle<render::SpriteRenderer> ice_;
  uint64_t routine_ = 0;
  double endTime_ = 0;
  int frame_ = -1;
};

}  // namespace tdw
