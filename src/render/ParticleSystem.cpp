/*
 * Simulates particles and draws them as textured quads. Awake seeds the random generator and may
 * start play; Update then hands the frame time to Simulate, which first ages, moves and removes
 * live particles and only then, while playing, adds new ones by rate, distance and bursts. EmitOne
 * and the Emit that takes EmitParams both append to particles_ and add nothing once maxParticles
 * is reached. Draw turns that list into a single batch, reading curves and gradients at age
 * divided by lifetime.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "util/PerlinNoise.h"

namespace tdw::render {

std::shared_ptr<Sprite> DefaultParticleSprite() {
  // Drawn once per process; never changed afterwards.
  static const std::shared_ptr<Sprite> kDot = [] {
    const int n = 32;
    auto t = Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Measured at the pixel's centre, so the dot is symmetric: x = 15 gives dx = -0.03 and x =
        // 16 gives +0.03. Corners lie beyond distance 1 and clamp to alpha 0.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        t->SetPixel(x, y, Color(1, 1, 1, std::clamp(1 - d, 0.0f, 1.0f)));
      }
    t->Apply();
    return Sprite::Whole(t);
  }();
  return kDot;
}

LifeCurve::LifeCurve(std::initializer_list<Key> keys) : keys_(keys) {
  // Stable, so keys sharing a time keep their written order and form a step: at that time the
  // first one's value holds, just after it the last one's.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float LifeCurve::Evaluate(float t) const {
  if (keys_.empty()) return 1;
  if (t <= keys_.front().time) return keys_.front().value;
  for (size_t i = 1; i < keys_.size(); ++i) {
    const Key& b = keys_[i];
    if (t > b.time) continue;
    const Key& a = keys_[i - 1];
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
  }
  return keys_.back().value;
}

namespace {
// The same walk as LifeCurve::Evaluate for any key type: `get` picks the value and `none` is
// returned without keys. Alpha keys 1 at time 0 and 0.4 at 0.5 give f = 0.5 at t = 0.25, so 0.7.
template <typename K, typename V, typename Get>
V Interpolate(const std::vector<K>& keys, float t, V none, Get get) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const float span = keys[i].time - keys[i - 1].time;
    const float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
    return get(keys[i - 1]) * (1 - f) + get(keys[i]) * f;
  }
  return get(keys.back());
}
}  // namespace

LifeGradient::LifeGradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas)
    : colors_(colors), alphas_(alphas) {
  std::stable_sort(colors_.begin(), colors_.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphas_.begin(), alphas_.end(), [](const AlphaKey& a, const AlphaKey& b) { return a.time < b.time; });
}

// Either key list may be empty: without colour keys the result is white, without alpha keys it is
// opaque. A colour key's own alpha is overwritten before blending, so it cannot leak into the
// result.
Color LifeGradient::Evaluate(float t) const {
  Color c = Interpolate(colors_, t, Color::White(), [](const ColorKey& k) { return k.color.WithAlpha(1); });
  const float a = Interpolate(alphas_, t, 1.0f, [](const AlphaKey& k) { return k.alpha; });
  return c.WithAlpha(a);
}

Vec2 NoiseField::Sample(Vec2 position, float time) const {
  const float x = position.x * frequency, y = position.y * frequency, t = time * scrollSpeed;
  // Two samples of the one field far apart, one per axis, so the axes do not move together.
  const float nx = util::PerlinNoise(x + t, y);
  const float ny = util::PerlinNoise(x + 57.31f, y + 113.57f + t);
  // Stretches a noise value from 0..1 to -1..1 before scaling: 0.75 with strength 2 pushes at 1
  // unit per second. The clamp keeps the promised range if the noise overshoots.
  return {std::clamp(nx * 2 - 1, -1.0f, 1.0f) * strength, std::clamp(ny * 2 - 1, -1.0f, 1.0f) * strength};
}

void ParticleSystem::Awake() {
  rng_.Seed(world().random().NextUInt());
  if (playOnAwake) Play();
}

// Does nothing while already playing, so repeated calls do not restart the clock. Live particles
// stay, and forgetting the last position keeps a move made while stopped from counting as distance
// travelled.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  nextBurst_ = 0;
  emitAccumulator_ = 0;
  hasLastPosition_ = false;
}

// Particles left alive still age and move, because Simulate handles them before it checks
// playing_.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) { EmitSpread(count, 0); }

void ParticleSystem::EmitSpread(int count, float spread) {
  // Each birth sits in the middle of its own slice of the spread: 4 particles over 0.02 s get ages
  // 0.0025, 0.0075, 0.0125 and 0.0175. A count of 0 never reaches the division.
  for (int i = 0; i < count; ++i) EmitOne(spread * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
}

bool ParticleSystem::Emit(const EmitParams& e) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return false;
  // The cap is the most a system ever holds: take it once rather than growing in steps.
  if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles))) particles_.reserve(static_cast<size_t>(maxParticles));
  Particle p;
  p.position = e.position;
  p.velocity = e.velocity;
  p.size = e.size;
  // The floor keeps age / lifetime finite for a zero or negative lifetime.
  p.lifetime = std::max(0.01f, e.lifetime);
  p.rotation = e.rotation;
  p.angularVelocity = rng_.Range(angularVelocityMin, angularVelocityMax);
  p.color = e.color;
  particles_.push_back(p);
  return true;
}

void ParticleSystem::EmitOne(float age) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  float dir = 0;
  const float rot = transform().rotationZ();
  Vec2 offset;
  switch (shape) {
    case EmitShape::Point: dir = rng_.Range(0.0f, 360.0f); break;
    case EmitShape::Circle: {
      dir = rng_.Range(0.0f, 360.0f);
      // The square root spreads births evenly over the disc's area; a plain random radius would
      // crowd the centre. A draw of 0.25 lands at half the radius. The angle is reused for the
      // velocity, so particles fly outward.
      float r = radius * std::sqrt(rng_.Value());
      offset = {std::cos(dir * engine::mathf::kDeg2Rad) * r, std::sin(dir * engine::mathf::kDeg2Rad) * r};
      break;
    }
    case EmitShape::Cone: dir = 90 + rot + rng_.Range(-coneAngle / 2, coneAngle / 2); break;
  }
  float speed = rng_.Range(startSpeedMin, startSpeedMax);
  Vec2 v{std::cos(dir * engine::mathf::kDeg2Rad) * speed, std::sin(dir * engine::mathf::kDeg2Rad) * speed};
  if (simulateInWorldSpace) {
    p.position = transform().position().xy() + offset;
    p.velocity = v;
  } else {
    p.position = offset;
    p.velocity = v;
  }
  p.lifetime = std::max(0.01f, rng_.Range(startLifetimeMin, startLifetimeMax));
  p.size = rng_.Range(startSizeMin, startSizeMax);
  p.rotation = rng_.Range(startRotationMin, startRotationMax);
  p.angularVelocity = rng_.Range(angularVelocityMin, angularVelocityMax);
  p.color = startColor;
  // Catches up the part of the step since birth, with velocity alone. An age that would already
  // exceed the lifetime is ignored, and the particle starts at age 0.
  if (age > 0 && age < p.lifetime) {
    p.age = age;
    p.position += p.velocity * age;
  }
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  if (!world().hasGraphicsDevice()) return;
  Simulate(world().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move.
  const bool speedCurve = !speedOverLifetime.empty();
  const bool drift = noise.enabled && noise.strength != 0;
  noiseTime_ += dt;
  // Runs before emission, so particles born in this step are not advanced by dt on top of the age
  // EmitOne gives them.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    // Clamped at 0 so a long step stops the particle instead of reversing it: drag 5 with dt 0.25
    // would otherwise give -0.25.
    if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
    const float speed = speedCurve ? speedOverLifetime.Evaluate(std::min(p.age / p.lifetime, 1.0f)) : 1.0f;
    p.position += p.velocity * (speed * dt);
    // The field pushes the particle without becoming part of its own velocity.
    if (drift) p.position += noise.Sample(p.position, noiseTime_) * dt;
    p.rotation += p.angularVelocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  // The clock still runs with emission off, so a system that does not loop still ends after its
  // duration.
  if (!emissionEnabled) {
    time_ += dt;
    if (time_ >= duration) {
      if (looping) time_ = std::fmod(time_, std::max(duration, 0.001f));
      else playing_ = false;
    }
    return;
  }
  // Emit.
  float before = time_;
  time_ += dt;
  // The fraction left over is carried on, so low rates work at any frame rate: 10 per second at dt
  // 0.016 adds 0.16 a step, and the seventh step reaches 1.12, emits one and keeps 0.12.
  emitAccumulator_ += rateOverTime * dt;
  int n = static_cast<int>(emitAccumulator_);
  emitAccumulator_ -= static_cast<float>(n);
  EmitSpread(n, dt);
  Vec2 here = transform().position().xy();
  if (rateOverDistance > 0 && hasLastPosition_) {
    distanceAccumulator_ += Vec2::Distance(here, lastPosition_) * rateOverDistance;
    int m = static_cast<int>(distanceAccumulator_);
    distanceAccumulator_ -= static_cast<float>(m);
    Emit(m);
  }
  lastPosition_ = here;
  hasLastPosition_ = true;
  // Stops at the first burst not yet due, so bursts must be listed in ascending time.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
    if (bursts[nextBurst_].time >= before || before == 0) {
      float age = time_ - bursts[nextBurst_].time;
      for (int i = 0; i < bursts[nextBurst_].count; ++i) EmitOne(age);
    }
    ++nextBurst_;
  }
  if (time_ >= duration) {
    if (looping) {
      time_ -= duration;
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::Draw(DrawContext& ctx) {
  if (particles_.empty()) return;
  std::shared_ptr<Sprite> s = sprite ? sprite : DefaultParticleSprite();
  Rect uv = s->uvRect();
  std::vector<Vertex>& v = vertices_;
  std::vector<int>& idx = indices_;
  v.clear();
  idx.clear();
  v.reserve(particles_.size() * 4);
  idx.reserve(particles_.size() * 6);
  const bool gradient = !colorOverLifetime.empty();
  const bool sizeCurve = !sizeOverLifetime.empty();
  for (const Particle& p : particles_) {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
    // The gradient replaces the fade to endColor; the two are not combined.
    Color c = p.color * (gradient ? colorOverLifetime.Evaluate(t) : Color::Lerp(Color::White(), endColor, t));
    if (c.a <= 0) continue;
    // Half the side length: size 0.2 with endSizeMultiplier 0.5 at mid-life gives 0.2 * 0.75 / 2 =
    // 0.075.
    float half = p.size * (sizeCurve ? sizeOverLifetime.Evaluate(t) : 1 + (endSizeMultiplier - 1) * t) / 2;
    // Only the centre goes through the transform, so the object's scale and rotation do not alter
    // a quad's own size or angle.
    Vec2 centre = simulateInWorldSpace ? p.position : transform().TransformPoint({p.position.x, p.position.y, 0}).xy();
    float r = p.rotation * engine::mathf::kDeg2Rad;
    Vec2 ax{std::cos(r) * half, std::sin(r) * half}, ay{-ax.y, ax.x};
    int b = static_cast<int>(v.size());
    Vec2 corners[4] = {centre - ax - ay, centre - ax + ay, centre + ax + ay, centre + ax - ay};
    Vec2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    for (int i = 0; i < 4; ++i) v.push_back({ctx.ToScreen({corners[i].x, corners[i].y, 0}), c, uvs[i]});
    for (int i : {0, 1, 2, 2, 3, 0}) idx.push_back(b + i);
  }
  // If every particle was skipped as invisible the vertex list is empty, and DrawTriangles returns
  // at once.
  ctx.renderer.DrawTriangles(s->texture().get(), v, idx);
}

}  // namespace tdw::render
