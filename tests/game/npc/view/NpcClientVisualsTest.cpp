// A computer ship's client touches: the sound when it comes into view (once per appearance)
// and the ice over a frozen ship (extended by a later freeze, the loop's clamp, the shortest
// frame time, the fit over the hull).
#include <gtest/gtest.h>

#include "audio/AudioClip.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/npc/view/NpcClientVisuals.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "render/Camera.h"
#include "render/Texture.h"

namespace tdw {
namespace {

// Only the size matters to these tests. At 100 pixels to a unit, 128 x 96 is 1.28 x 0.96 units and
// a 200-wide ice frame is 2.0, the widths behind the fit checked below.
std::shared_ptr<render::Sprite> Picture(int w, int h) {
  return render::Sprite::Create(render::Texture::Create(w, h, render::FilterMode::Bilinear, render::WrapMode::Clamp),
                                render::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

class NpcVisualStage : public ::testing::Test {
 protected:
  NpcVisualStage() : scope(w) {
    auto* camObj = w.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 0, -10});
    cam = camObj->AddComponent<render::Camera>();
    ship = w.CreateObject("Npc");
    hull = ship->AddComponent<render::SpriteRenderer>();
    hull->sprite = Picture(128, 96);
    hull->sortingOrder = 30;
    settingsObj = w.CreateObject("Shooter");
    settings = settingsObj->AddComponent<PlayerFreezeEffectOnline>();
    for (int i = 0; i < 10; ++i) settings->freezeFrames.push_back(Picture(200, 160));
  }
  // Runs whole steps of 0.01 s and rounds a part step up: 0.045 gives five steps, 0.05 s in all.
  // The 1e-9 keeps rounding in the summed t from adding an extra step.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) w.Step(0.01);
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  render::Camera* cam = nullptr;
  engine::GameObject* ship = nullptr;
  render::SpriteRenderer* hull = nullptr;
  engine::GameObject* settingsObj = nullptr;
  PlayerFreezeEffectOnline* settings = nullptr;
};

TEST_F(NpcVisualStage, TheAppearSoundPlaysOnceEachTimeTheShipComesIntoView) {
  auto* sound = ship->AddComponent<NpcAppearSound>();
  sound->clip = std::make_shared<audio::AudioClip>("appear", "", nullptr, nullptr);
  int asked = 0;
  auto sub = ViewEvent<EffectSoundRequested>::Subscribe(w, [&](const EffectSoundRequested& e) {
    if (e.clip && e.clip->name() == "appear") ++asked;
  });
  w.Step(0.01);
  EXPECT_EQ(asked, 1) << "spawned in view: heard at the first check";
  Step(1);
  EXPECT_EQ(asked, 1) << "staying in view is silent";
  // 0.3 s is longer than the 0.2 s between checks, so one of them sees the ship gone; otherwise
  // its return would count as staying in view.
  ship->transform().SetPosition({100, 0, 0});
  Step(0.3);
  EXPECT_FALSE(NpcAppearSound::IsOnScreen(hull));
  ship->transform().SetPosition({1, 1, 0});
  // Counted from the first check at 0.01 s, checks fall near 1.21 and 1.41 s. The ship comes back
  // at 1.31 s and this step ends at 1.36 s, between the two; the next 0.2 s takes in the later
  // one.
  Step(0.05);
  EXPECT_EQ(asked, 1) << "checked only every 0.2 s";
  Step(0.2);
  EXPECT_EQ(asked, 2) << "back in view: heard again";
  hull->SetEnabled(false);
  EXPECT_FALSE(NpcAppearSound::IsOnScreen(hull));
}

TEST_F(NpcVisualStage, TwoFreezesASecondApartHoldTheIceFourSeconds) {
  NpcFreezeVisual::Play(ship, settings, 3);
  auto* visual = ship->GetComponent<NpcFreezeVisual>();
  ASSERT_TRUE(visual);
  render::SpriteRenderer* ice = visual->iceRenderer();
  ASSERT_TRUE(ice);
  EXPECT_EQ(ice->gameObject().name(), "NpcFreezeIce");
  // Fitted: 1.28 x 1.35 / (2.0 x 0.51) across, over the hull's centre, 20 orders above it.
  EXPECT_NEAR(ice->transform().localScale.x, 1.28f * 1.35f / (2.0f * 0.51f), 1e-5f);
  EXPECT_EQ(ice->sortingOrder, 50);
  EXPECT_FLOAT_EQ(ice->color.a, 0.92f);
  Step(1);
  // Played at 1 s, another 3 s moves the end from 3 s to 4 s on the same component, so the checks
  // at 3.9 s and 4.1 s stand on either side of it.
  NpcFreezeVisual::Play(ship, settings, 3);
  EXPECT_EQ(ship->GetComponents<NpcFreezeVisual>().size(), 1u);
  Step(2.9);
  EXPECT_TRUE(ice->gameObject().activeSelf()) << "3.9 s after the first freeze";
  EXPECT_GE(visual->frame(), 6) << "swinging between frame 6 and the last";
  Step(0.2);
  EXPECT_FALSE(ice->gameObject().activeSelf());
  EXPECT_FALSE(visual->running());
  // A shorter freeze later never shortens a running one.
  NpcFreezeVisual::Play(ship, settings, 3);
  const double end = visual->endTime();
  // No step runs between the two calls, so this freeze would end 2 s sooner than the first, and
  // the kept end can be compared exactly.
  NpcFreezeVisual::Play(ship, settings, 1);
  EXPECT_DOUBLE_EQ(visual->endTime(), end);
  visual->SetEnabled(false);
  EXPECT_FALSE(ice->gameObject().activeSelf());
  EXPECT_EQ(visual->endTime(), 0);
}

TEST_F(NpcVisualStage, ALoopStartPastTheFramesHoldsTheLastAndNoFrameTimeIsAHundredth) {
  // With ten frames, 20 comes down to the last index, 9, leaving the loop one frame to stay on.
  // Both readings, at 1.5 s and 2.5 s, fall inside the 5 s freeze.
  settings->loopStartFrame = 20;
  NpcFreezeVisual::Play(ship, settings, 5);
  auto* visual = ship->GetComponent<NpcFreezeVisual>();
  Step(1.5);
  EXPECT_EQ(visual->frame(), 9);
  Step(1);
  EXPECT_EQ(visual->frame(), 9) << "the last frame stays";
  // Switching off drops the running freeze and its end time, so the next Play starts a new one
  // from the early frames instead of extending the old.
  visual->SetEnabled(false);
  visual->SetEnabled(true);

  settings->loopStartFrame = 6;
  settings->frameSpeed = 0;
  NpcFreezeVisual::Play(ship, settings, 5);
  // A frame time of 0 counts as 0.01 s, so the five steps run here reach about frame 5. The range
  // from 3 leaves room for rounding and stays below the loop start at 6.
  Step(0.045);
  EXPECT_GE(visual->frame(), 3);
  EXPECT_LE(visual->frame(), 5);
  // Without frames, a hull picture or an object nothing happens.
  settings->freezeFrames.clear();
  NpcFreezeVisual::Play(w.CreateObject("Other"), settings, 3);
  NpcFreezeVisual::Play(nullptr, settings, 3);
}

}  // namespace
}  // namespace tdw
