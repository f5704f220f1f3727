#pragma once
// A fire-breathing computer ship's shot: for the length of the shot a cone of pooled flame
// sprites streams from the creature's mouth to the target, white-yellow turning orange and then
// dark red. It replaces the projectile and the muzzle flash of that shot; the server applies
// the damage as for any other shot. The flame picture is generated once per process; the flame
// sprites of a world are pooled (at most 256 idle) and so are finished breaths (at most 8), so
// a fight of fire-breathers allocates nothing once warm.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class FlameBreathSource;

// The sorting a breath's flames draw just above: a picture's layer and order.
struct FlameSortingRef {
  int sortingLayer = 0;
  int sortingOrder = 0;
};

class FlameBreathFx : public engine::Component {
 public:
  static constexpr int MaxFlames = 110;          // live flames per breath
  static constexpr float EmitPerSecond = 110;
  static constexpr float ParticleLife = 0.42f;   // seconds, before the per-flame spread
  static constexpr float MinDuration = 0.2f, MaxDuration = 3.0f;
  static constexpr float MinDistance = 0.5f;
  static constexpr size_t PoolMax = 256;
  static constexpr int TextureSize = 64;

  struct Particle {
    engine::Handle<render::SpriteRenderer> sr;
    engine::Vec2 pos, vel;
    float age = 0, life = 0, size = 1, spin = 0;
  };

  // Starts a breath from the shooter found by net id among this client's spawned objects; false
  // (and the caller shows a projectile) when there is none or it has no enabled source.
  static bool TryPlay(uint32_t shooterNetId, uint32_t targetNetId, engine::Vec3 targetPos, float duration,
                      const FlameSortingRef* sortingRef);
  // The same from the shooter's object.
  static FlameBreathFx* Play(engine::GameObject* shooter, uint32_t targetNetId, engine::Vec3 targetPos,
                             float duration, const FlameSortingRef* sortingRef);

  // How long a flame takes from the mouth to the target for a breath of `duration` seconds.
  static float TravelTime(float duration);
  static float ClampDuration(float duration);
  // The flame's colour at `k` of its life, 0 to 1.
  static render::Color FlameColor(float k);
  // The generated flame picture: a soft warm blob with a ragged edge, 64 pixels per unit.
  static std::shared_ptr<render::Texture> MakePuffTexture();
  static const std::shared_ptr<render::Sprite>& PuffSprite();
  // Idle flame sprites of the current world's pool.
  static size_t PooledCount();

  float duration() const { return duration_; }
  // Still breathing or its flames still burning (a finished breath waits switched off).
  bool live() const { return gameObject().activeSelf(); }
  bool emitting() const { return emitting_; }
  const std::vector<Particle>& flames() const { return particles_; }
  engine::Vec3 targetPos() const { return targetPos_; }

  void Update() override;
  void OnDestroy() override;

 private:
  void Emit(engine::Vec2 mouth, float dt);
  void StepFlames(float dt);
  void Cleanup();
  void Finish();

  engine::Handle<engine::GameObject> shooter_;
  engine::Handle<FlameBreathSource> source_;
  bool hasSource_ = false;
  engine::Vec3 targetPos_{};
  uint32_t targetNetId_ = 0;
  float duration_ = 0;
  float time_ = 0;
  float emitAcc_ = 0;
  int sortingLayer_ = 0;
  int sortingOrder_ = 100;
  bool emitting_ = false;
  std::vector<Particle> particles_;
};

// Where a breathing creature's flames leave it: one mouth point per facing in the local space of
// its sprite. Placed on the templates of fire-breathing computer ships.
class FlameBreathSource : public engine::Component {
 public:
  engine::Vec2 mouthTopRight{0.45f, 0.6f};
  engine::Vec2 mouthTopLeft{-0.45f, 0.6f};
  engine::Vec2 mouthBottomRight{0.45f, 0.1f};
  engine::Vec2 mouthBottomLeft{-0.45f, 0.1f};

  // The mouth in world space: the one of the facing set showing the current frame, else the one
  // of the target's quadrant around the sprite.
  engine::Vec2 MouthWorld(engine::Vec3 target) const;

  void Awake() override;

 private:
  void Find() const;
  mutable bool found_ = false;
  mutable engine::Handle<class NpcAnimatedSpriteController> anim_;
  mutable engine::Handle<render::SpriteRenderer> sr_;
};

}  // namespace tdw
