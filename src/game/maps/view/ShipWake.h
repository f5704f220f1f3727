#pragma once
// Foam behind and beside a player ship in the three-dimensional sea look: particles of one
// particle system shared by every ship of the world, emitted by hand by distance sailed and
// scaled by speed. Other ships share a small per-frame budget; the own ship's wake is never
// held back. Client only: the dedicated server switches it off.
#include <climits>
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

namespace tdw {

class ShipNetworkSync;
namespace net {
class NetworkIdentity;
}

// The wake's foam texture and its noise, as pure functions.
struct WakeFoam {
  static constexpr int Size = 64;
  static float Hash(int32_t x, int32_t y);
  static float ValueNoise(float x, float y, int period);
  static float Fbm(float x, float y, int period = 0);
  // The 64 x 64 white blob with a noisy edge ("WakeFoamBlob"); pixels row 0 at the bottom.
  static std::shared_ptr<render::Texture> MakeFoamBlob();
  // Built once and shared (it never changes).
  static const std::shared_ptr<render::Texture>& BlobTexture();
};

class ShipWake : public engine::Component {
 public:
  float minSpeed = 0.3f;
  float fullSpeed = 2.2f;
  float sternOffset = 0.36f;
  float beamWidth = 0.22f;
  float wakeAlpha = 0.45f;
  int sortingOrder = 2;

  static constexpr float VerticalScale = 0.7f;
  static constexpr int MaxEmitPerFrame = 4;
  static constexpr int SharedEmitBudget = 24;
  static constexpr int MobileMaxParticles = 400;
  static constexpr int DesktopMaxParticles = 900;
  static constexpr const char* SharedObjectName = "ShipWakeFoam (shared)";

  // The world's shared wake system (null until a ship first needed it).
  static render::ParticleSystem* SharedSystem(engine::World& world);
  // Particles other ships emitted in the current frame.
  static int EmittedThisFrame(engine::World& world);
  // The shared per-frame budget: the frame it counts and what other ships emitted in it.
  struct Budget {
    uint64_t frame = UINT64_MAX;
    int emitted = 0;
  };
  static Budget& BudgetOf(engine::World& world);

  // Per-ship motion state.
  engine::Vec2 lastPos;
  engine::Vec2 smoothVel;
  engine::Vec2 lastHeading{1, 0};
  float distSinceWake = 0;
  float distSinceSpray = 0;
  bool initialized = false;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  render::ParticleSystem* Build();
  void EmitPair(render::ParticleSystem& ps, engine::Vec2 at, engine::Vec2 side, engine::Vec2 heading, float length,
                float beam, float intensity, bool spray);
  bool IsLocalShip() const;

  engine::Handle<render::SpriteRenderer> shipSr_;
  engine::Handle<ShipNetworkSync> sync_;
  engine::Handle<net::NetworkIdentity> netIdentity_;
};

}  // namespace tdw
