#pragma once
// The skin effects the skin look switches on and off: the champion trail of design 181
// (drops of animated ripples behind a moving ship), the ghost look (a pulsing translucent
// tint with a glowing outline) and the sparkles (small stars around the ship, denser while it
// sails). They decorate ships on clients only and change nothing in the game state; the
// trail and the ghost switch themselves off where no client runs. Drops and sparkles are
// short-lived objects kept in per-world pools of at most 256 idle ones, and nothing is
// spawned for a ship no camera sees.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

struct ShipSkinDefinition;
class ShipMovement;
class ShipSpriteController;

// What a ship shows of its distance fade (1 fully seen, 0 gone); the fade view implements it.
class ShipFadeSource {
 public:
  virtual ~ShipFadeSource() = default;
  virtual float CurrentDistanceFadeAlpha() const = 0;
};

using SpriteFrames = std::vector<std::shared_ptr<render::Sprite>>;

// Most idle drops and sparkles a world keeps for reuse.
inline constexpr size_t MaxIdlePooled = 256;
// True while a networking client runs in the component's world.
bool ClientRunsIn(const engine::Component& c);

class ChampionTrailDrop : public engine::Component {
 public:
  static constexpr const char* ObjectName = "ChampionTrailDrop";
  engine::Handle<render::SpriteRenderer> ripple, ball;
  const SpriteFrames* rippleFrames = nullptr;
  const SpriteFrames* ballFrames = nullptr;
  float age = 0, life = 1, fps = 8, scale = 1;

  // An idle drop of the world's pool, or a new one; active.
  static ChampionTrailDrop* Rent(engine::World& world);
  void Init(engine::Vec3 position, float size, float lifetime, float framesPerSecond, int sortingLayer,
            int rippleOrder, int ballOrder, const SpriteFrames& ripples, const SpriteFrames& balls);
  void Release();
  static size_t IdleCount(engine::World& world);

 protected:
  void Update() override;

 private:
  void Draw();
};

class ChampionTrailEffect : public engine::Component {
 public:
  static constexpr float TeleportDistance = 5;
  bool alwaysOn = false;
  float spawnInterval = 0.45f;
  float lifetime = 1.4f;
  float behindDistance = 0.55f;
  float sizeMultiplier = 0.7f;
  float fps = 8;
  float moveThreshold = 0.15f;
  engine::Handle<render::SpriteRenderer> shipSr;
  engine::Vec3 lastPos;
  engine::Vec3 moveDir{0, -1, 0};
  float timer = 0;

  // On: adds the trail to the ship when missing and enables it; off: disables it unless
  // it is always on.
  static void SetFor(engine::GameObject& ship, bool on);
  // The world's two animations, "ChampionsLeague/Trail/ripple_N" and ".../ball_N" from 0
  // up to 15, stopping at the first missing picture; loaded once.
  static const SpriteFrames& RippleFrames(engine::World& world);
  static const SpriteFrames& BallFrames(engine::World& world);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Spawn(engine::Vec3 at);
};

class ShipSkinGhostEffect : public engine::Component {
 public:
  static constexpr const char* AuraName = "GhostAura";
  const ShipSkinDefinition* def = nullptr;
  engine::Handle<render::SpriteRenderer> shipSr;
  engine::Handle<render::SpriteRenderer> aura;
  float phase = 0;

  // On: adds the ghost look when missing, gives it the skin and enables it; off: disables it.
  static void SetFor(engine::GameObject& ship, bool on, const ShipSkinDefinition* def);

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  float Fade() const;
  engine::Handle<engine::Component> fadeSource_;
};

class SparkleParticle : public engine::Component {
 public:
  static constexpr const char* ObjectName = "Sparkle";
  float lifetime = 1, age = 0, maxScale = 1;
  engine::Vec3 drift;
  engine::Handle<render::SpriteRenderer> sr;
  render::SpriteRenderer* Renderer() const { return sr.Get(); }

  static SparkleParticle* Rent(engine::World& world);
  // The sprite must be set first: the world size is divided by its width.
  void Init(float worldSize, float life);
  void Release();
  static size_t IdleCount(engine::World& world);
  // 3x^2 - 2x^3.
  static float Smooth(float x) { return x * x * (3 - 2 * x); }
  // The size and opacity factor at t = age / lifetime: up in the first quarter, down after.
  static float Envelope(float t);

 protected:
  void Update() override;
};

// A child of the ship template; stays disabled until the skin switches it on.
class ShipSkinSparkleEffect : public engine::Component {
 public:
  std::shared_ptr<render::Sprite> sparkleSprite;
  float trailSpawnInterval = 0.12f;
  float trailLifetime = 0.6f;
  float trailStartSize = 0.4f;
  engine::Vec2 trailSpawnArea{0.9f, 0.65f};
  float idleSpawnInterval = 0.35f;
  float idleLifetime = 1.1f;
  float idleStartSize = 0.3f;
  engine::Vec2 idleSpawnArea{0.9f, 0.6f};
  int sortingOrderOffset = 1;
  engine::Handle<ShipMovement> movement;
  engine::Handle<ShipSpriteController> spriteController;
  bool active = false;
  render::Color currentColor = render::Color::White();
  float trailTimer = 0;
  float idleTimer = 0;

  void SetActive(bool on, render::Color color);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void FindShip();
  void Spawn(engine::Vec2 area, float size, float life);
  engine::Transform* shipTransform_ = nullptr;
};

}  // namespace tdw
