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
  render::GraphicsOptions go;
  go.width = 200;
  go.height = 200;
  go.headless = true;
  auto* g = render::Graphics::Open(w, go);
  ASSERT_NE(g, nullptr);
  auto* cam = w.CreateObject("Cam")->AddComponent<render::Camera>();
  cam->orthographicSize = 1;  // 100 pixels per unit
  cam->backgroundColor = Color::Black();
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
