// The flames over a ship: the threshold's edges, a running loop kept across ratios, the frame
// rate floor, the put-out fire and its sorting order.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "render/Sprite.h"

namespace tdw {
namespace {

// The object burns alone in a headless world, with three distinct frames so that a test can tell
// by pointer which one is shown.
class Flames : public ::testing::Test {
 protected:
  Flames() : scope(w) {
    auto* g = w.CreateObject("ShipFire");
    renderer = g->AddComponent<render::SpriteRenderer>();
    // Set before the fire component is added: the component must remember this 5 as the original
    // order, although it puts 200 on the renderer later.
    renderer->sortingOrder = 5;
    for (int i = 0; i < 3; ++i) frames.push_back(std::make_shared<render::Sprite>(nullptr, render::Rect{0, 0, 8, 8}, engine::Vec2{0.5f, 0.5f}, 100.0f, render::Border{}));
    fire = g->AddComponent<ShipFireEffect>();
    fire->fireFrames = frames;
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  // Declared after the world, so the scope is left before the world it points to is destroyed.
  engine::World::Scope scope;
  render::SpriteRenderer* renderer = nullptr;
  ShipFireEffect* fire = nullptr;
  std::vector<std::shared_ptr<render::Sprite>> frames;
};

TEST_F(Flames, BurnsInsideTheThresholdOnly) {
  EXPECT_FALSE(renderer->enabled());
  EXPECT_EQ(fire->originalOrderInLayer(), 5);
  struct Row {
    float ratio;
    bool burning;
  };
  // The upper edge belongs to the fire and zero does not: 0.6000001f rounds to the very next float
  // above 0.6f. The row 0.3 after 0 also shows that a fire once put out lights again.
  for (const Row& r : {Row{0.6f, true}, Row{0.6000001f, false}, Row{0, false}, Row{0.3f, true}, Row{1, false},
                       Row{-1, false}}) {
    fire->UpdateFireState(r.ratio);
    EXPECT_EQ(fire->isBurningByHp(), r.burning) << r.ratio;
    EXPECT_EQ(renderer->enabled(), r.burning) << r.ratio;
    EXPECT_EQ(renderer->sortingOrder, 200) << r.ratio;
  }
}

TEST_F(Flames, ALowerRatioKeepsTheRunningLoopAndASlowRateStillSteps) {
  fire->UpdateFireState(0.5f);
  // The extra millisecond carries the step over the frame's edge, whatever the rounding.
  w.Step(1.0 / 12 + 0.001);
  EXPECT_EQ(fire->frameIndex(), 1);
  fire->UpdateFireState(0.3f);
  EXPECT_EQ(fire->frameIndex(), 1);  // not restarted
  EXPECT_EQ(renderer->sprite, frames[1]);
  fire->fireFps = 0;  // plays at one frame a second
  // At most about a millisecond is left over from the first step, so 0.9 s stays short of the
  // second and 0.11 s more passes it. The last step of 1.01 s wraps from frame 2 to frame 0.
  w.Step(0.9);
  EXPECT_EQ(fire->frameIndex(), 1);
  w.Step(0.11);
  EXPECT_EQ(fire->frameIndex(), 2);
  w.Step(1.01);
  EXPECT_EQ(fire->frameIndex(), 0);
  fire->StopFire();
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(fire->isBurningByHp());
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The hit and the heal burst share one set of four frames here.
class HitFlash : public ::testing::Test {
 protected:
  HitFlash() : scope(w) {
    auto* ship = w.CreateObject("Ship");
    auto* g = w.CreateObject("ShipHit", ship);
    renderer = g->AddComponent<render::SpriteRenderer>();
    for (int i = 0; i < 4; ++i)
      frames.push_back(std::make_shared<render::Sprite>(nullptr, render::Rect{0, 0, 8, 8}, engine::Vec2{0.5f, 0.5f},
                                                        100.0f, render::Border{}));
    hit = g->AddComponent<ShipHitEffect>();
    hit->hitFrames = frames;
    hit->healFrames = frames;
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  render::SpriteRenderer* renderer = nullptr;
  ShipHitEffect* hit = nullptr;
  std::vector<std::shared_ptr<render::Sprite>> frames;
};

TEST_F(HitFlash, AHitRestartsAtItsFirstFrameAndHidesAfterTheLast) {
  EXPECT_FALSE(renderer->enabled());
  hit->PlayHit();
  w.Step(0.001);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(renderer->sortingOrder, 201);
  w.Step(1.0 / 24 + 0.001);
  w.Step(1.0 / 24 + 0.001);
  EXPECT_EQ(renderer->sprite, frames[2]);
  hit->PlayHit();
  w.Step(0.001);
  EXPECT_EQ(renderer->sprite, frames[0]);
  // Four steps would play the four frames to their end; the fifth is slack.
  for (int i = 0; i < 5; ++i) w.Step(1.0 / 24 + 0.001);
  EXPECT_FALSE(renderer->enabled());
}

TEST_F(HitFlash, TheHealBurstIsMadeOnceAndItsScaleHasAFloor) {
  hit->healScale = 0;
  hit->PlayHeal();
  auto* heal = hit->HealRenderer();
  ASSERT_NE(heal, nullptr);
  EXPECT_EQ(heal->gameObject().name(), "HealImpact");
  // A scale of 0 is raised to 0.01, while the 2 set later is taken as it is.
  EXPECT_FLOAT_EQ(heal->transform().localScale.x, 0.01f);
  w.Step(0.001);
  EXPECT_EQ(heal->sortingOrder, 202);
  hit->healScale = 2;
  hit->PlayHeal();
  EXPECT_EQ(hit->HealRenderer(), heal);
  EXPECT_FLOAT_EQ(heal->transform().localScale.x, 2);
  hit->SetEnabled(false);
  EXPECT_FALSE(heal->enabled());
  hit->PlayHeal();  // dropped while switched off
  w.Step(0.01);
  EXPECT_FALSE(heal->enabled());
}

}  // namespace
}  // namespace tdw
