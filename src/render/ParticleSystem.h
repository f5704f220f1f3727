#pragma once
// A simple particle system: particles emitted at a rate, by distance moved and in bursts,
// from a point, a circle or a cone, moving under gravity and drag, fading and growing or
// shrinking over their life. Worlds without a graphics device never simulate it.
#include <memory>
#include <vector>

#include "engine/Random.h"
#include "render/Drawable.h"
#include "render/Sprite.h"

namespace tdw::render {

struct Particle {
  Vec2 position;  // world space, or the object's local space when not simulating in world space
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  Color color;
};

enum class EmitShape { Point, Circle, Cone };

class ParticleSystem : public Drawable {
 public:
  struct Burst {
    float time = 0;
    int count = 10;
  };

  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 1, startSpeedMax = 1;
  float startSizeMin = 0.1f, startSizeMax = 0.1f;  // world units
  float startRotationMin = 0, startRotationMax = 0;
  float angularVelocityMin = 0, angularVelocityMax = 0;
  Color startColor = Color::White();
  // Multiplies the colour from birth (white) to death.
  Color endColor = Color::White().WithAlpha(0);
  float endSizeMultiplier = 1;
  Vec2 gravity{0, 0};
  float drag = 0;  // per second
  int maxParticles = 1000;
  bool simulateInWorldSpace = true;

  float rateOverTime = 10;      // particles per second
  float rateOverDistance = 0;   // particles per world unit moved
  std::vector<Burst> bursts;

  EmitShape shape = EmitShape::Circle;
  float radius = 0;          // circle radius
  float coneAngle = 25;      // degrees, around the object's up direction

  // The picture of one particle; a soft round dot when none is set.
  std::shared_ptr<Sprite> sprite;

  void Play();
  // Stops emitting; with clear the live particles go too.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Advances by dt seconds (the frame does this by itself).
  void Simulate(float dt);

  void Draw(DrawContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Birth spread over the last `spread` seconds, so a frame's particles do not bunch up.
  void EmitSpread(int count, float spread);
  void EmitOne(float age);
  engine::Random rng_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;
  float emitAccumulator_ = 0;
  float distanceAccumulator_ = 0;
  Vec2 lastPosition_;
  bool hasLastPosition_ = false;
  size_t nextBurst_ = 0;
};

// A soft white dot shared by particle systems without a sprite.
std::shared_ptr<Sprite> DefaultParticleSprite();

}  // namespace tdw::render
