#pragma once
// A short burst of three to five snowflakes over a target hit by frost or ice: each pops in,
// sways and sinks, turns and fades over 1.7 s, following the target. The flakes are pooled
// sprite renderers under one shared object per world; the generated snowflake (a twelve-fold
// symmetric flake drawn at 4x supersampling) is made once per process.
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class FrostSnowflakeFx : public engine::Component {
 public:
  static constexpr float BurstDuration = 1.7f;  // one flake's life
  static constexpr int TextureSize = 160;

  struct Flake {
    engine::Handle<render::SpriteRenderer> sr;
    engine::Vec3 offset{};
    float size = 0, delay = 0, spin = 0, rot0 = 0, drift = 0, swayPhase = 0;
    render::Color tint;
  };
  // How a burst fits its target: the width and height it spreads over and the flake scale.
  struct Extent {
    float w = 2, h = 1.5f, s = 2;
  };
  static Extent ExtentOf(float boundsWidth, float boundsHeight, bool hasRenderer);
  // A flake `age` seconds into its life: its scale factor (0 to 1) and its alpha; hidden outside
  // [0, BurstDuration).
  static float ScaleAt(float age);
  static float AlphaAt(float age);

  // Starts one burst over `target`; `overrideSprite` replaces the generated flake.
  static void Play(engine::GameObject* target, const std::shared_ptr<render::Sprite>& overrideSprite);
  // Bursts running in the current world.
  static int RunningBursts();

  // The generated flake: coverage, glow and core of the flake at (u, v) in [-1, 1].
  struct SampleResult {
    float coverage, glow, core;
  };
  static SampleResult Sample(float u, float v);
  static std::shared_ptr<render::Texture> MakeSnowflakeTexture();
  static const std::shared_ptr<render::Sprite>& GetGeneratedSprite();

  void Update() override;

 private:
  // A running burst; finished slots are reused, so bursts allocate nothing once warm.
  struct BurstState {
    engine::Handle<engine::GameObject> target;
    int count = 0;
    Flake flakes[5];
    float time = 0, end = 0;
    bool live = false;
  };
  void StartBurst(engine::GameObject* target, const std::shared_ptr<render::Sprite>& sprite);
  bool Advance(BurstState& b, float dt);
  void Finish(BurstState& b);
  render::SpriteRenderer* Rent();
  void Return(render::SpriteRenderer* sr);

  std::vector<engine::Handle<render::SpriteRenderer>> pool_;
  std::vector<BurstState> bursts_;
  int running_ = 0;
};

}  // namespace tdw
