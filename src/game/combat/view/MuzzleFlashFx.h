#pragma once
// The flash at a cannon's mouth: a hot core, a short flame streak, sparks and grey puffs at a
// point on the shooter's hull, pointed at the target. Every flash of a world goes into two
// shared particle systems emitted by hand (fire and smoke), built on the first flash; the
// pictures are generated once per process. A per-frame budget keeps a large volley cheap.
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "render/Rect.h"
#include "render/Texture.h"

namespace tdw {

namespace engine {
class World;
}
namespace render {
class ParticleSystem;
}

struct MuzzleFlashFx {
  // Ground directions are drawn with their y squashed by this.
  static constexpr float VerticalScale = 0.7f;
  static constexpr int SortingOrder = 11;  // smoke; the fire draws one above
  static constexpr int FullPerFrame = 8;
  static constexpr int MaxPerFrame = 24;
  static constexpr int TextureSize = 64;
  static constexpr int FireMax = 300;
  static constexpr int SmokeMaxDesktop = 240;
  static constexpr int SmokeMaxMobile = 120;

  // One flash at `pos` toward `dir`, scaled by `size`; `light` leaves out the sparks and
  // half the smoke. Nothing on a dedicated server or past the frame's budget.
  static void Spawn(engine::Vec3 pos, engine::Vec2 dir, float size, bool light);
  // The world's shared systems, or none before the first flash.
  static render::ParticleSystem* Fire(engine::World& world);
  static render::ParticleSystem* Smoke(engine::World& world);
  // Whether flashes here are all light (set from the platform when the systems are built;
  // tests may set it).
  static void SetMobile(engine::World& world, bool mobile);

  // The gun-deck point: t = -1 and 1 are the deck's two ends at 27 % of the sprite's width
  // from its centre, pushed 7 % of the width out toward the target and 3 % of the height down.
  static engine::Vec3 HullMuzzle(const render::Rect& bounds, engine::Vec2 facing, engine::Vec2 toTarget, float t);

  // The pictures, white with only alpha varying, rows from the bottom.
  static std::shared_ptr<render::Texture> MakeGlowTexture();
  static std::shared_ptr<render::Texture> MakePuffTexture();
  // The same pictures, made on first use and shared by every world of the process.
  static const std::shared_ptr<render::Texture>& GlowTexture();
  static const std::shared_ptr<render::Texture>& PuffTexture();
  // Value noise over a wrapping 32-bit hash, in [0, 1).
  static float Hash(int32_t x, int32_t y);
  static float Noise(float x, float y);
};

// How much of a flash a frame can afford: the first flashes of a frame are full, later ones
// light, and past the cap nothing is drawn.
enum class FlashWeight { None, Light, Full };

class MuzzleFlashBudget {
 public:
  // Counts one flash asked for in `frame`.
  FlashWeight Take(uint64_t frame, bool mobile);
  int spawnedThisFrame() const { return spawnedThisFrame_; }

 private:
  int64_t budgetFrame_ = -1;
  int spawnedThisFrame_ = 0;
};

// The flash's direction: `dir` normalised, or pointing right when it has no length.
engine::Vec2 MuzzleDirection(engine::Vec2 dir);

}  // namespace tdw
