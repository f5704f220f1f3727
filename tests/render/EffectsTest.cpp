// Particle systems and trails.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "render/TrailRenderer.h"

using namespace tdw;
using render::Color;

namespace {
render::ParticleSystem* MakeSystem(engine::World& w) {
  auto* go = w.CreateObject("Sparks");
  auto* ps = go->AddComponent<render::ParticleSystem>();
  return ps;
}

// A 200 x 200 headless frame with a black camera showing 1 unit as 100 pixels.
render::Graphics* OpenView(engine::World& w) {
  render::GraphicsOptions go;
  go.width = 200;
  go.height = 200;
  go.headless = true;
  auto* g = render::Graphics::Open(w, go);
  if (!g) return nullptr;
  auto* cam = w.CreateObject("Cam")->AddComponent<render::Camera>();
  cam->orthographicSize = 1;
  cam->backgroundColor = Color::Black();
  return g;
}
}  // namespace

TEST(EffectsTest, ParticlesAreEmittedByRateAndBurstAndDie) {
  engine::World w;
  auto* ps = MakeSystem(w);
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 10;
  ps->startLifetimeMin = ps->startLifetimeMax = 0.6f;
  ps->bursts = {{0.0f, 20}, {0.75f, 5}};
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 25);  // 5 by rate, 20 at the start
  // Births spread over each step: the burst and the two oldest die by 0.8; three more by
  // rate and the second burst come in.
  ps->Simulate(0.3f);
  EXPECT_EQ(ps->particleCount(), 3 + 3 + 5);
  ps->Simulate(0.3f);
  EXPECT_FALSE(ps->isPlaying());       // not looping: done after its duration
  ps->Simulate(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
  ps->maxParticles = 4;
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST(EffectsTest, ShapesGravityAndSeedsAreHonoured) {
  auto run = [](uint64_t seed) {
    engine::WorldOptions o;
    o.randomSeed = seed;
    engine::World w(o);
    auto* ps = MakeSystem(w);
    ps->rateOverTime = 0;
    ps->shape = render::EmitShape::Cone;
    ps->coneAngle = 30;
    ps->startSpeedMin = ps->startSpeedMax = 2;
    ps->gravity = {0, -10};
    ps->Emit(50);
    std::vector<render::Vec2> v;
    for (auto& p : ps->particles()) v.push_back(p.velocity);
    ps->Simulate(0.1f);
    for (auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 2.0f);  // gravity pulls down
    return v;
  };
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (auto& v : a) {
    float angle = std::atan2(v.y, v.x) * engine::mathf::kRad2Deg;
    EXPECT_GE(angle, 90 - 15 - 1e-3);
    EXPECT_LE(angle, 90 + 15 + 1e-3);
  }
}

TEST(EffectsTest, HeadlessWorldsDoNotSimulate) {
  engine::WorldOptions o;
  o.batchMode = true;
  engine::World w(o);
  auto* ps = MakeSystem(w);
  auto* trail = ps->gameObject().AddComponent<render::TrailRenderer>();
  for (int i = 0; i < 10; ++i) {
    ps->transform().localPosition.x += 1;
    w.Step(0.1);
  }
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(EffectsTest, TrailsKeepRecentPointsAndAreDrawn) {
  engine::World w;
  auto* g = OpenView(w);
  ASSERT_NE(g, nullptr);
  auto* ship = w.CreateObject("Ship");
  ship->transform().localPosition = {-0.8f, 0, 0};
  auto* trail = ship->AddComponent<render::TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = trail->endWidth = 0.2f;
  trail->endColor = Color::White();
  for (int i = 0; i < 8; ++i) {
    ship->transform().localPosition.x += 0.2f;
    w.Step(0.05);
  }
  EXPECT_EQ(trail->positionCount(), 8);
  g->RenderFrame();
  auto f = g->renderer().Capture();
  EXPECT_GT(f->GetPixel32(100, 100).r, 200);  // the ribbon passes the centre
  EXPECT_LT(f->GetPixel32(100, 150).r, 20);   // 0.5 units off the path: nothing
  // Points older than the trail's time fall away.
  trail->emitting = false;
  for (int i = 0; i < 12; ++i) w.Step(0.05);
  EXPECT_EQ(trail->positionCount(), 0);
  // A particle in view is drawn.
  auto* ps = MakeSystem(w);
  ps->rateOverTime = 0;
  ps->startSpeedMin = ps->startSpeedMax = 0;
  ps->startSizeMin = ps->startSizeMax = 0.5f;
  ps->startColor = Color::Red();
  ps->endColor = Color::White();
  ps->Emit(1);
  g->RenderFrame();
  f = g->renderer().Capture();
  EXPECT_GT(f->GetPixel32(100, 100).r, 150);
}

TEST(EffectsTest, CurvesAndGradientsInterpolateBetweenKeysAndHoldAtTheEnds) {
  const render::LifeCurve size{{0, 0.5f}, {0.4f, 1.15f}, {1, 1.9f}};
  struct Case {
    float t, expected;
  } cases[] = {{-1, 0.5f}, {0, 0.5f}, {0.2f, 0.825f}, {0.4f, 1.15f}, {0.7f, 1.525f}, {1, 1.9f}, {2, 1.9f}};
  for (const Case& c : cases) EXPECT_NEAR(size.Evaluate(c.t), c.expected, 1e-5f) << c.t;
  // Keys given out of order are sorted; an empty curve is a factor of 1.
  EXPECT_NEAR(render::LifeCurve({{1, 0.12f}, {0, 1}, {0.35f, 0.45f}}).Evaluate(0.175f), 0.725f, 1e-5f);
  EXPECT_EQ(render::LifeCurve().Evaluate(0.3f), 1.0f);

  const render::LifeGradient g({{0, Color::White()}, {1, Color(0.8f, 0.92f, 0.98f)}},
                               {{0, 0}, {0.08f, 1}, {0.5f, 0.5f}, {1, 0}});
  EXPECT_NEAR(g.Evaluate(0).a, 0, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.04f).a, 0.5f, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.08f).a, 1, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.75f).a, 0.25f, 1e-5f);
  EXPECT_NEAR(g.Evaluate(0.5f).r, 0.9f, 1e-5f);  // colour and alpha keys apart
  EXPECT_NEAR(g.Evaluate(1).b, 0.98f, 1e-5f);
  EXPECT_EQ(render::LifeGradient().Evaluate(0.5f), Color::White());
}

TEST(EffectsTest, HandEmittedParticlesKeepTheirValuesAndFollowTheLifeCurves) {
  engine::World w;
  auto* ps = MakeSystem(w);
  ps->emissionEnabled = false;
  ps->rateOverTime = 100;  // ignored while emission is off
  ps->bursts = {{0, 10}};
  ps->maxParticles = 3;
  ps->angularVelocityMin = ps->angularVelocityMax = 10;
  ps->speedOverLifetime = render::LifeCurve{{0, 1}, {1, 0}};
  render::EmitParams e;
  e.position = {2, 3};
  e.velocity = {1, 0};
  e.size = 0.25f;
  e.lifetime = 2;
  e.rotation = 45;
  e.color = Color(1, 1, 1, 0.4f);
  ASSERT_TRUE(ps->Emit(e));
  const render::Particle& p = ps->particles()[0];
  EXPECT_EQ(p.position, render::Vec2(2, 3));
  EXPECT_EQ(p.size, 0.25f);
  EXPECT_EQ(p.lifetime, 2.0f);
  EXPECT_EQ(p.rotation, 45.0f);
  EXPECT_EQ(p.color.a, 0.4f);
  EXPECT_EQ(p.angularVelocity, 10.0f);
  ps->Simulate(1.0f);
  ASSERT_EQ(ps->particleCount(), 1);  // neither rate nor burst emitted
  // Half-way through its life the speed factor is 0.5: the step carries it half as far.
  EXPECT_NEAR(ps->particles()[0].position.x, 2.5f, 1e-5f);
  EXPECT_EQ(ps->particles()[0].velocity, render::Vec2(1, 0));
  EXPECT_NEAR(ps->particles()[0].rotation, 55.0f, 1e-4f);
  // The cap holds for hand emission too.
  EXPECT_TRUE(ps->Emit(e));
  EXPECT_TRUE(ps->Emit(e));
  EXPECT_FALSE(ps->Emit(e));
  EXPECT_EQ(ps->particleCount(), 3);
  ps->Simulate(1.5f);
  EXPECT_EQ(ps->particleCount(), 2);  // the first one's life is over
}

TEST(EffectsTest, LifeCurvesShapeWhatIsDrawn) {
  engine::World w;
  auto* g = OpenView(w);
  ASSERT_NE(g, nullptr);
  auto* ps = MakeSystem(w);
  ps->emissionEnabled = false;
  ps->sprite = render::Sprite::Whole(render::Texture::White());
  // Opaque red at birth, fully transparent at the end; size doubling over the life.
  ps->colorOverLifetime = render::LifeGradient({{0, Color::Red()}, {1, Color::Red()}}, {{0, 1}, {1, 0}});
  ps->sizeOverLifetime = render::LifeCurve{{0, 1}, {1, 2}};
  render::EmitParams e;
  e.size = 0.4f;
  e.lifetime = 1;
  ps->Emit(e);
  g->RenderFrame();
  auto f = g->renderer().Capture();
  EXPECT_GT(f->GetPixel32(100, 100).r, 250);
  EXPECT_LT(f->GetPixel32(100, 125).r, 10);  // 0.25 from the centre: outside the 0.4 square
  ps->Simulate(0.5f);
  g->RenderFrame();
  f = g->renderer().Capture();
  // Now 0.6 wide at half alpha: red, blended over black, also 0.25 away.
  EXPECT_NEAR(f->GetPixel32(100, 125).r, 128, 8);
  EXPECT_NEAR(f->GetPixel32(100, 100).r, 128, 8);
  EXPECT_LT(f->GetPixel32(100, 100).g, 10);
}
