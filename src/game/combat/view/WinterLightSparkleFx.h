#pragma once
// Small gold and white stars strewn along the flight of every shot of a ship under the winter
// light: one shared particle system per world, emitted by hand, one sparkle per 0.22 units of
// path (at most two per step, 120 per frame over all shots). The star picture is made once per
// process.
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "render/Texture.h"

namespace tdw {

namespace engine {
class World;
}
namespace render {
class ParticleSystem;
}

struct WinterLightSparkleFx {
  static constexpr int SortingOrder = 12;
  static constexpr float Spacing = 0.22f;
  static constexpr int MaxPerFrame = 120;
  static constexpr int MaxParticlesDesktop = 1500;
  static constexpr int MaxParticlesMobile = 600;
  static constexpr int StarSize = 48;

  // Emits the sparkles owed for the path from `prev` to `pos`; nothing on a dedicated server.
  static void Trail(engine::Vec3 prev, engine::Vec3 pos);
  // The world's emitter, or none before the first sparkle.
  static render::ParticleSystem* System(engine::World& world);
  // The path length not yet spent on sparkles, shared by all shots of the world.
  static float Carry(engine::World& world);

  // The four-pointed star with a bright core and a faint halo, white with alpha only.
  static std::shared_ptr<render::Texture> MakeStar(int n = StarSize);
  static const std::shared_ptr<render::Texture>& StarTexture();
};

// The spending rule of the path: how many sparkles a step of `distance` earns with `carry`
// already owed, and what is owed after it.
int SparklesOwed(float& carry, float distance);

}  // namespace tdw
