#pragma once
// Snow over the sea view while the winter event runs and the player has not switched it off:
// one particle emitter that rides on the main camera, just above the top of the view, and
// refits itself to the visible area whenever the camera's zoom or shape changes. The switch
// is the preference "Snow_Enabled" (integer, default 1; on only when it equals 1), which the
// settings window reads and writes. Made once per client world at start; a headless server
// has none.
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"

namespace tdw::render {
class Camera;
class ParticleSystem;
class Sprite;
}  // namespace tdw::render

namespace tdw {

class WinterSnowEffect : public engine::Component {
 public:
  static constexpr const char* PrefKey = "Snow_Enabled";
  static constexpr const char* kObjectName = "[WinterSnow]";
  static constexpr int kFlakeSize = 32;
  static constexpr int kMaxParticles = 1500;
  static constexpr int kSortingOrder = 32000;
  static constexpr float kNoiseStrength = 0.25f, kNoiseFrequency = 0.35f, kNoiseScrollSpeed = 0.2f;
  // A perspective camera counts as this orthographic size.
  static constexpr float kPerspectiveSize = 8;

  // True when the store holds 1 or there is no store to read.
  static bool Enabled();
  // Stores 1 or 0 and saves the store (a failed save is ignored).
  static void SetEnabled(bool on);

  // Makes the effect on a client world; nothing in batch mode or when it exists.
  static WinterSnowEffect* Boot(engine::World& world);

  // Where the emitter sits and how it emits for a view `orthoSize` units from centre to top
  // with the given aspect.
  struct Fit {
    float y = 0, z = 0;  // local position on the camera (x is 0)
    float scale = 1;     // uniform local scale
    float boxWidth = 0;  // the emitting line, in the scaled local space
    float lifetimeMin = 0, lifetimeMax = 0;
    float rate = 0;  // particles per second
  };
  static Fit FitFor(float orthoSize, float aspect, float nearClip);
  // The flake picture's alpha at texel (x, y): a soft round dot.
  static float FlakeAlpha(int x, int y);

  engine::Handle<render::ParticleSystem> ps;
  engine::Handle<render::Camera> boundCam;
  float lastOrtho = -1, lastAspect = -1;
  Fit fit;

  // Snow is wanted now: the switch, the winter event, a connection and a main camera.
  bool Wanted() const;
  bool Snowing() const;

 protected:
  void Awake() override;
  // After all other per-frame work: starts, refits or clears the snow.
  void LateUpdate() override;

 private:
  void Build();
  void EmitFor(float dt);
  float emitAccumulator_ = 0;
  engine::Random rng_;  // its own, so snow leaves the world's sequence alone
};

}  // namespace tdw
