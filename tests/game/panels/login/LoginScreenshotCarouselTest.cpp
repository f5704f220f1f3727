// The screenshot carousel on a fake clock: wrapping, the fade and its resting alpha, the
// automatic steps and a manual step restarting their wait, and doing nothing without
// pictures or an image.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/panels/login/LoginScreenshotCarousel.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

class Carousel : public ::testing::Test {
 protected:
  Carousel() : world_(Options(dir_)), scope_(world_) {
    // Three separate sprite objects, so comparing pointers is enough to tell which picture is
    // shown.
    for (int i = 0; i < 3; ++i) shots_.push_back(render::Sprite::Whole(render::Texture::Create(4, 3)));
    canvas_ = &ui::CreateCanvas(world_, "Canvas")->gameObject();
  }
  static engine::WorldOptions Options(const test::TempDir& dir) {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    o.noGraphics = true;
    return o;
  }
  // A carousel with an image and both buttons; started (its Start runs) before returning.
  LoginScreenshotCarousel* Make(int pictures, bool withImage = true, float fade = 0.2f, bool autoAdvance = false,
                                float every = 5) {
    auto* go = ui::CreateUiObject(world_, "Screenshots", canvas_);
    // Kept inactive while it is put together, so that Start finds the image, buttons, pictures and
    // times already set.
    go->SetActive(false);
    auto* c = go->AddComponent<LoginScreenshotCarousel>();
    if (withImage) {
      image_ = ui::CreateUiObject(world_, "Picture", go)->AddComponent<ui::Image>();
      // An alpha other than 1 lets the tests tell a fade that returns to the image's own alpha
      // from one that simply ends fully opaque.
      image_->color = {1, 1, 1, 0.8f};
      c->displayImage = image_;
    }
    left_ = ui::CreateUiObject(world_, "Left", go)->AddComponent<ui::Button>();
    right_ = ui::CreateUiObject(world_, "Right", go)->AddComponent<ui::Button>();
    c->leftButton = left_;
    c->rightButton = right_;
    // pictures must lie between 0 and 3, the number of sprites in shots_; a larger value would run
    // past its end.
    c->screenshots.assign(shots_.begin(), shots_.begin() + pictures);
    c->fadeDuration = fade;
    c->autoAdvance = autoAdvance;
    c->autoAdvanceSeconds = every;
    go->SetActive(true);
    Step(0);
    return c;
  }
  void Step(double seconds, double dt = 0.05) {
    // A step of no length lets a pending Start run without moving the clock; Step(0) does nothing
    // more than this.
    world_.Step(0.0);
    // The small tolerance absorbs rounding in the summed time, so that 0.2 seconds gives four
    // steps of 0.05 and not a fifth.
    for (double t = 0; t + 1e-9 < seconds; t += dt) world_.Step(dt);
  }
  // Steps until no fade runs (at most a few seconds).
  void Settle(LoginScreenshotCarousel* c) {
    // The cap of 200 steps keeps a fade that never ends from hanging the test; the checks after it
    // fail instead.
    for (int i = 0; i < 200 && c->Fading(); ++i) world_.Step(0.05);
  }

  // The order of these members matters: world_ is built from the path of dir_, and scope_ needs
  // world_. They are destroyed the other way round, so the folder outlasts the world.
  test::TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
  std::vector<std::shared_ptr<render::Sprite>> shots_;
  engine::GameObject* canvas_ = nullptr;
  ui::Image* image_ = nullptr;
  ui::Button *left_ = nullptr, *right_ = nullptr;
};

TEST_F(Carousel, StepsWrapBothWaysThroughAFadeAndClampImmediateShows) {
  auto* c = Make(3);
  EXPECT_EQ(image_->sprite, shots_[0]) << "the first picture at the start";
  // Index 7 is clamped to the last picture, 2. The press that follows then wraps from 2 to 0.
  c->ShowImmediate(7);
  EXPECT_EQ(c->currentIndex, 2);
  EXPECT_EQ(image_->sprite, shots_[2]);
  right_->Press();
  // currentIndex changes at the press, while the image keeps the old sprite until the fade-out is
  // through.
  EXPECT_EQ(c->currentIndex, 0);
  EXPECT_EQ(image_->sprite, shots_[2]) << "the old picture fades out first";
  Step(0.05);
  EXPECT_LT(image_->color.a, 0.8f);
  Settle(c);
  EXPECT_EQ(image_->sprite, shots_[0]);
  EXPECT_FLOAT_EQ(image_->color.a, 0.8f);
  left_->Press();
  Settle(c);
  EXPECT_EQ(c->currentIndex, 2);
  EXPECT_EQ(image_->sprite, shots_[2]);
  c->ShowImmediate(-3);
  EXPECT_EQ(c->currentIndex, 0);
  // Unlike ShowImmediate, which clamps, ShowFaded refuses an index outside the range and starts no
  // fade.
  c->ShowFaded(3);  // out of range: nothing
  c->ShowFaded(-1);
  EXPECT_FALSE(c->Fading());
  EXPECT_EQ(c->currentIndex, 0);
}

TEST_F(Carousel, WithoutPicturesOrImageNothingHappens) {
  // The first round has an image but no pictures, the second has three pictures but no image.
  for (bool withImage : {true, false}) {
    auto* c = Make(withImage ? 0 : 3, withImage);
    auto before = withImage ? image_->sprite : nullptr;
    c->ShowNext();
    c->ShowPrevious();
    c->ShowImmediate(1);
    c->ShowFaded(1);
    Step(0.5);
    EXPECT_EQ(c->currentIndex, 0);
    EXPECT_FALSE(c->Fading());
    if (withImage) {
      EXPECT_EQ(image_->sprite, before);
      EXPECT_FLOAT_EQ(image_->color.a, 0.8f);
    }
  }
}

TEST_F(Carousel, AFadeOfZeroChangesThePictureAtOnceAndLeavesTheAlpha) {
  auto* c = Make(3, true, 0);
  // Set away from the 0.8 it started with, so that a write of the resting alpha would show.
  image_->color.a = 0.4f;
  c->ShowNext();
  EXPECT_EQ(image_->sprite, shots_[1]);
  EXPECT_FALSE(c->Fading());
  EXPECT_FLOAT_EQ(image_->color.a, 0.4f);
}

TEST_F(Carousel, QuickStepsDuringFadesEndAtTheRestingAlpha) {
  auto* c = Make(3, true, 0.4f);
  c->ShowNext();
  Step(0.1);  // half-way out
  const float dim = image_->color.a;
  EXPECT_LT(dim, 0.6f);
  // The three steps take the index to 1, 2 and back to 0. If the resting alpha were read again
  // here, at the dimmed value, the picture would settle too dark.
  c->ShowNext();  // starts from the dim alpha
  Step(0.15);
  c->ShowNext();
  Step(0.25);  // into the fade-in
  EXPECT_LT(image_->color.a, 0.8f);
  Settle(c);
  EXPECT_EQ(c->currentIndex, 0);
  EXPECT_EQ(image_->sprite, shots_[0]);
  EXPECT_FLOAT_EQ(image_->color.a, 0.8f) << "back at the alpha before the first of the quick steps";
  EXPECT_FLOAT_EQ(image_->color.r, 1.0f);
}

TEST_F(Carousel, AutomaticStepsKeepTheirPeriodAtLeastASecondAndRestartOnAPress) {
  {
    // The period of 0.2 is raised to 1 second. The checks at 0.9, 1.1, 1.9 and 2.1 seconds
    // therefore see 0, 1, 1 and 2.
    auto* c = Make(3, true, 0, true, 0.2f);  // at least one second is used
    Step(0.9);
    EXPECT_EQ(c->currentIndex, 0);
    Step(0.2);
    EXPECT_EQ(c->currentIndex, 1);
    Step(0.8);
    EXPECT_EQ(c->currentIndex, 1);
    Step(0.2);
    EXPECT_EQ(c->currentIndex, 2);
    // Switched off so that only the second carousel runs from here.
    c->gameObject().SetActive(false);
  }
  auto* c = Make(3, true, 0, true, 5);
  Step(2);
  // The press at 2 seconds moves the next automatic step from 5 to 7. At 6.9 the index is still 1,
  // at 7.1 it is 2, and at 12.1 it has wrapped to 0.
  right_->Press();  // two seconds into the wait: on at once
  EXPECT_EQ(c->currentIndex, 1);
  Step(4.9);
  EXPECT_EQ(c->currentIndex, 1) << "the wait starts again at the press";
  Step(0.2);
  EXPECT_EQ(c->currentIndex, 2);
  Step(5);
  EXPECT_EQ(c->currentIndex, 0) << "and keeps its period";
}

}  // namespace
}  // namespace tdw
