// The particle noise field: the push it samples and how it moves particles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "render/ParticleSystem.h"

using namespace tdw;
using render::NoiseField;
using render::Vec2;

namespace {

constexpr float kEps = 1e-5f;

// The field of the winter snow and variants of it, sampled across a stretch of the sea.
TEST(ParticleNoise, SampledDriftFollowsStrengthFrequencyAndScroll) {
  const NoiseField snow{.enabled = true, .strength = 0.25f, .frequency = 0.35f, .scrollSpeed = 0.2f};
  struct Case {
    const char* what;
    NoiseField other;
    // How a sample of `other` at (p, t) is found in the snow's field.
    float strengthFactor, positionFactor, time;
  };
  const Case cases[] = {
      {"twice the strength pushes twice as hard", {true, 0.5f, 0.35f, 0.2f}, 2, 1, 0},
      {"twice the frequency: the field squeezed to half the distance", {true, 0.25f, 0.7f, 0.2f}, 1, 2, 0},
      {"no scroll: the field holds still over time", {true, 0.25f, 0.35f, 0}, 1, 1, 0},
  };
  int moved = 0;
  for (float x = -6; x <= 6; x += 1.37f) {
    for (float y = -4; y <= 4; y += 1.13f) {
      const Vec2 p{x, y};
      const Vec2 v = snow.Sample(p, 0);
      EXPECT_LE(std::fabs(v.x), 0.25f + kEps);
      EXPECT_LE(std::fabs(v.y), 0.25f + kEps);
      if (std::fabs(v.x) > 0.01f || std::fabs(v.y) > 0.01f) ++moved;
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 got = c.other.Sample(p, 3.0f);
        const Vec2 want = snow.Sample(p * c.positionFactor, c.other.scrollSpeed == 0 ? 0 : 3.0f) * c.strengthFactor;
        EXPECT_NEAR(got.x, want.x, kEps);
        EXPECT_NEAR(got.y, want.y, kEps);
      }
      // Scrolling: after t seconds the x push is the one found scrollSpeed * t / frequency
      // further along x at time 0, so the pattern travels through the snow.
      const float t = 2.5f;
      const Vec2 later = snow.Sample(p, t);
      const Vec2 shifted = snow.Sample({p.x + snow.scrollSpeed * t / snow.frequency, p.y}, 0);
      EXPECT_NEAR(later.x, shifted.x, 1e-4f);
      // Small steps in place or time change the push only a little: a smooth drift.
      const Vec2 next = snow.Sample(p, 1.0f / 60);
      EXPECT_LT(std::fabs(next.x - v.x), 0.01f);
      EXPECT_LT(std::fabs(next.y - v.y), 0.01f);
    }
  }
  EXPECT_GT(moved, 40) << "the field pushes almost everywhere";
  // No strength: no push at all.
  const Vec2 none = NoiseField{true, 0, 0.35f, 0.2f}.Sample({1.3f, 2.7f}, 4);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

TEST(ParticleNoise, TheFieldMovesParticlesOnlyWhileOnAndLeavesTheirVelocityAlone) {
  engine::World w;
  auto* ps = w.CreateObject("Snow")->AddComponent<render::ParticleSystem>();
  ps->emissionEnabled = false;
  ps->simulateInWorldSpace = false;
  ps->noise = NoiseField{.enabled = false, .strength = 0.25f, .frequency = 0.35f, .scrollSpeed = 0.2f};
  ps->Play();
  const Vec2 start{1.7f, 2.2f}, fall{0.1f, -1.2f};
  ps->Emit(render::EmitParams{.position = start, .velocity = fall, .lifetime = 100});
  const float dt = 0.5f;
  ps->Simulate(dt);
  ASSERT_EQ(ps->particleCount(), 1);
  const Vec2 plain = ps->particles()[0].position;
  EXPECT_NEAR(plain.x, start.x + fall.x * dt, kEps);
  EXPECT_NEAR(plain.y, start.y + fall.y * dt, kEps);

  ps->noise.enabled = true;
  ps->Simulate(dt);
  const render::Particle& p = ps->particles()[0];
  // The push of the field at the particle's new place, at the field's time of one second.
  const Vec2 moved = plain + fall * dt;
  const Vec2 push = ps->noise.Sample(moved, 2 * dt);
  EXPECT_NEAR(p.position.x, moved.x + push.x * dt, kEps);
  EXPECT_NEAR(p.position.y, moved.y + push.y * dt, kEps);
  EXPECT_GT(std::fabs(push.x) + std::fabs(push.y), 0.001f);
  EXPECT_EQ(p.velocity, fall) << "the drift is not added to the particle's own velocity";
}

}  // namespace
