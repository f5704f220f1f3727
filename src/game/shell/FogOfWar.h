#pragma once
// Fog of war on the client: a full-view fog with a clear circle around the local ship,
// drawn by the fog effect on a quad that covers the camera's view. The circle follows the
// distance at which other ships fade out (with the vision bonuses), so what the fog hides
// and what the vision culling stops drawing agree.
//
// The fog is off for the process when its material is missing or its effect cannot be
// drawn on this device; the setting ("Graphics_FogOfWar", default on) is read once per
// world and switched by the graphics settings.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw::render {
class Camera;
class Material;
class QuadRenderer;
class Texture;
}  // namespace tdw::render

namespace tdw {

class ShipMovement;

class FogOfWar : public engine::Component, public engine::WorldSingleton<FogOfWar> {
 public:
  static constexpr const char* PrefKey = "Graphics_FogOfWar";
  static constexpr const char* MaterialPath = "FogOfWar/FogOfWar";
  static constexpr const char* kObjectName = "FogOfWar";
  static constexpr const char* kEffectName = "FogOfWar";
  static constexpr int kNoiseSize = 256;

  bool matchEntityVisibility = true;
  float visionRadius = 14.0f;
  float edgeSoftness = 1.5f;
  int sortingOrder = 32000;
  engine::Handle<render::Camera> cam;

  // The fog setting (read once per world, then kept).
  static bool Enabled();
  static void SetEnabled(bool on);
  static bool EnabledIn(engine::World& world);
  static void SetEnabledIn(engine::World& world, bool on);

  // Creates the persistent fog object unless the process runs headless or a fog exists.
  static void Bootstrap(engine::World& world);

  // The noise's bytes, n x n, rows from row 0 upwards: four octaves of smoothed value noise
  // on wrapping grids of 6, 12, 24 and 48 cells, weighted 0.5, 0.25, 0.125 and 0.0625. The
  // grids wrap, so the picture tiles without seams.
  static std::vector<uint8_t> NoiseBytes(int n, uint64_t seed = 1337);
  // The same as a repeating single-channel texture "FogOfWarNoise".
  static std::shared_ptr<render::Texture> CreateNoiseTexture(int n);

  // The clear circle's radius for the current local ship.
  float ClearRadius() const;
  // The rule itself: with matching (and a fading mover) base + bonus - softness - edge
  // noise, never below 0.1; otherwise visionRadius + bonus.
  static float ClearRadiusFor(bool matching, float visionRadius, float baseDistance, float bonusWorld,
                              float edgeSoftness, float edgeNoise);

  render::QuadRenderer* meshRenderer() const { return meshRenderer_.Get(); }
  const std::shared_ptr<render::Material>& material() const { return material_; }

  // One frame's work (run after all other updates): show or hide the fog, cover the view,
  // write the circle's parameters.
  void Frame();

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Handle<render::QuadRenderer> meshRenderer_;
  std::shared_ptr<render::Material> material_;
  engine::Handle<engine::GameObject> cachedTarget_;
  engine::Handle<ShipMovement> targetMovement_;
  bool broken_ = false;
};

// Registers the shell's drawing effects (the fog, the three-dimensional sea) with the
// world's device; again does nothing.
void RegisterShellEffects(engine::World& world);

}  // namespace tdw
