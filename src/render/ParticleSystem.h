#pragma once
// A simple particle system: particles emitted at a rate, by distance moved and in bursts,
// from a point, a circle or a cone, or one by one by the caller with their own position,
// velocity, size, life and colour; moving under gravity and drag, with colour, size and
// speed changing over their life, and optionally drifting on a scrolling noise field.
// Worlds without a graphics device never simulate it.
#include <initializer_list>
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

// A value over a particle's normalised age (0 at birth, 1 at death): straight lines between
// keys, held flat before the first and after the last. Empty means "not used".
class LifeCurve {
 public:
  struct Key {
    float time;
    float value;
  };
  LifeCurve() = default;
  LifeCurve(std::initializer_list<Key> keys);
  bool empty() const { return keys_.empty(); }
  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;  // sorted by time
};

// Colour over a particle's normalised age: colour keys and alpha keys, each interpolated on
// its own, like the usual gradient editors. Empty means "not used".
class LifeGradient {
 public:
  struct ColorKey {
    float time;
    Color color;  // alpha ignored
  };
  struct AlphaKey {
    float time;
    float alpha;
  };
  LifeGradient() = default;
  LifeGradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas);
  bool empty() const { return colors_.empty() && alphas_.empty(); }
  Color Evaluate(float t) const;

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
};

// One particle emitted by hand: everything the emitter's shape and ranges would choose.
struct EmitParams {
  Vec2 position;  // world space (or the object's local space when not simulating in world space)
  Vec2 velocity;
  float size = 0.1f;
  float lifetime = 1;
  float rotation = 0;  // degrees
  Color color = Color::White();
};

// A smooth, slowly changing push on every particle: a velocity sampled from gradient noise at
// the particle's position (times `frequency`), the field itself moving through time at
// `scrollSpeed`. Each axis lies within -strength..strength units per second.
struct NoiseField {
  bool enabled = false;
  float strength = 1;
  float frequency = 0.5f;
  float scrollSpeed = 0;

  // The push at a position at field time `time` (seconds since the system started playing).
  Vec2 Sample(Vec2 position, float time) const;
};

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
  // Multiplies the colour from birth (white) to death; replaced by colourOverLifetime when set.
  Color endColor = Color::White().WithAlpha(0);
  float endSizeMultiplier = 1;
  // Over the particle's life: a colour multiplying its own, a factor on its size and a factor
  // on its speed (the velocity is kept; only how far it carries the particle changes).
  LifeGradient colorOverLifetime;
  LifeCurve sizeOverLifetime;
  LifeCurve speedOverLifetime;
  Vec2 gravity{0, 0};
  float drag = 0;  // per second
  NoiseField noise;
  int maxParticles = 1000;
  bool simulateInWorldSpace = true;

  // Off: only Emit makes particles (rate, distance and bursts are ignored).
  bool emissionEnabled = true;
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
  // One particle exactly as given (its spin comes from the angular velocity range); false
  // when the system already holds maxParticles.
  bool Emit(const EmitParams& params);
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
  float noiseTime_ = 0;  // runs on across loops, so the field never jumps back
  float emitAccumulator_ = 0;
  float distanceAccumulator_ = 0;
  Vec2 lastPosition_;
  bool hasLastPosition_ = false;
  size_t nextBurst_ = 0;
  // Kept between frames so drawing allocates nothing once warm.
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

// A soft white dot shared by particle systems without a sprite.
std::shared_ptr<Sprite> DefaultParticleSprite();

}  // namespace tdw::render
