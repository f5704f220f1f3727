// The clash film's overlay on a headless interface and the fake clock: the rounded sprite's
// pixels, the caption, chapter and card timings, the cursor's size on a large screen and its
// move toward a ship while the camera pans.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/panels/HudRigs.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;

struct OverlayRig {
  test::HudWorld hud;
  ClashDemoDirector* d = nullptr;
  explicit OverlayRig(int width = 1920, int height = 1080) {
    engine::World::Scope s(hud.w());
    render::Screen::Of(hud.w()).width = width;
    render::Screen::Of(hud.w()).height = height;
    hud.Build();
    d = hud.w().CreateObject("[LoadTest]")->AddComponent<ClashDemoDirector>();
    d->BuildOverlay();
    hud.Step();
  }
  engine::World& w() { return hud.w(); }
  // Steps the routine to its end, calling `each` after every frame; the frames it took.
  int Run(engine::Routine r, const std::function<void(int)>& each = {}, int limit = 3000) {
    engine::World::Scope s(w());
    bool done = false;
    d->StartRoutine([](engine::Routine inner, bool* flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    }(std::move(r), &done));
    int frames = 0;
    if (each) each(0);
    while (!done && frames < limit) {
      hud.Step();
      ++frames;
      if (each) each(frames);
    }
    return frames;
  }
  static Vec2 Size(ui::RectTransform* r) {
    engine::Vec3 c[4];
    r->GetWorldCorners(c);
    return {std::abs(c[2].x - c[0].x), std::abs(c[2].y - c[0].y)};
  }
};

TEST(ClashDemoOverlay, TheRoundedSpriteIsOpaqueInsideAndRoundsItsCornersWithRadius22) {
  struct Px {
    int j, i;
    float alpha;
  };
  // Inside and on the straight edges: opaque; the corner pixel: transparent; on the arc the
  // alpha is 22 - distance + 0.5, clamped.
  const float arc = 22 - std::hypot(22 - 6.5f, 22 - 6.5f) + 0.5f;
  for (const Px& p : {Px{32, 32, 1}, Px{0, 32, 1}, Px{63, 32, 1}, Px{32, 0, 1}, Px{0, 0, 0}, Px{63, 63, 0},
                      Px{5, 5, 0}, Px{6, 6, arc}, Px{57, 6, arc}, Px{6, 57, arc}, Px{7, 7, 1}}) {
    EXPECT_NEAR(ClashDemoDirector::RoundedAlpha(p.j, p.i), p.alpha, 1e-5) << p.j << "," << p.i;
  }
  EXPECT_GT(arc, 0.0f);
  EXPECT_LT(arc, 1.0f);
  const auto sprite = ClashDemoDirector::RoundedSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->width(), 64);
  EXPECT_EQ(sprite->texture()->height(), 64);
  EXPECT_EQ(sprite->border(), (render::Border{22, 22, 22, 22}));
  EXPECT_EQ(sprite->texture()->GetPixel32(32, 32).a, 255);
  EXPECT_EQ(sprite->texture()->GetPixel32(0, 0).a, 0);
  EXPECT_NEAR(sprite->texture()->GetPixel32(6, 6).a, arc * 255, 1);
}

TEST(ClashDemoOverlay, CaptionsChaptersAndCardsKeepTheirTimes) {
  OverlayRig r;
  // A caption of 0.5 s slides in and out in 0.35 s each and holds nothing.
  auto* caption = r.d->captionGroup.Get();
  auto* bar = caption->GetComponent<ui::RectTransform>();
  int full = 0, rising = 0;
  float lowestBar = 1e9f;
  const int frames = r.Run(r.d->CaptionRoutine("short", 0.5f, nullptr), [&](int) {
    full += caption->alpha >= 1;
    rising += caption->alpha > 0 && caption->alpha < 1 && bar->anchoredPosition.y < 236;
    lowestBar = std::min(lowestBar, bar->anchoredPosition.y);
  });
  EXPECT_NEAR(frames, 0.7 * 60, 2);
  EXPECT_LE(full, 2);
  EXPECT_NEAR(rising, 0.35 * 60, 2);
  EXPECT_NEAR(lowestBar, 206, 1);
  EXPECT_EQ(caption->alpha, 0);
  EXPECT_FALSE(r.d->captionIcon->enabled()) << "no icon, none shown";

  // A chapter of 2 s: full alpha only between 0.3 s and 1.6 s; the text shrinks to 1 in 0.5 s.
  auto* chapter = r.d->chapterGroup.Get();
  double firstFull = -1, lastFull = -1;
  r.Run(r.d->ChapterRoutine(2), [&](int f) {
    const double t = (f - 1) / 60.0;
    if (chapter->alpha >= 0.9999f) {
      if (firstFull < 0) firstFull = t;
      lastFull = t;
    }
    if (f == 40) {
      EXPECT_FLOAT_EQ(r.d->chapterText->gameObject().transform().localScale.x, 1);
    }
  });
  EXPECT_NEAR(firstFull, 0.3, 1.5 / 60);
  EXPECT_NEAR(lastFull, 1.6, 1.5 / 60);
  EXPECT_EQ(chapter->alpha, 0);

  // A caption replaces the one still showing at once.
  r.d->Caption("first", 4);
  r.hud.Step(30);
  r.d->Caption("second", 4);
  r.hud.Step();
  EXPECT_EQ(r.d->captionText->text, "second");

  // The end card with no fade-out stays on screen.
  r.Run(r.d->ShowGroup(r.d->endGroup, 0.8f, 4.6f, 0));
  r.hud.Step(600);
  EXPECT_EQ(r.d->endGroup->alpha, 1);
  // The title card fades out.
  r.Run(r.d->ShowGroup(r.d->titleGroup, 0.2f, 0.5f, 0.5f));
  EXPECT_EQ(r.d->titleGroup->alpha, 0);
}

TEST(ClashDemoOverlay, OnALargeScreenTheCursorAndTheRippleScaleWithTheScreen) {
  OverlayRig r(3840, 2160);
  engine::World::Scope s(r.w());
  EXPECT_FLOAT_EQ(r.d->canvas->scaleFactor(), 2);
  r.d->ShowCursor();
  r.d->cursorPos = {1000, 700};
  r.hud.Step();
  const Vec2 cursor = OverlayRig::Size(r.d->cursorRt.Get());
  EXPECT_NEAR(cursor.x, 58, 0.01);
  EXPECT_NEAR(cursor.y, 80, 0.01);
  // Its tip (the top-left corner) is on the cursor's screen point.
  engine::Vec3 c[4];
  r.d->cursorRt->GetWorldCorners(c);
  EXPECT_NEAR(c[1].x, 1000, 0.01);
  EXPECT_NEAR(c[1].y, 700, 0.01);

  auto* ripple = r.d->ripple->GetComponent<ui::RectTransform>();
  float smallest = 1e9f, largest = 0;
  r.Run(r.d->ClickRipple(), [&](int) {
    if (r.d->ripple->color.a <= 0) return;
    const Vec2 size = OverlayRig::Size(ripple);
    smallest = std::min(smallest, size.x);
    largest = std::max(largest, size.x);
  });
  EXPECT_NEAR(smallest, 28, 0.5);
  EXPECT_NEAR(largest, 140, 6);  // the last frame before 0.35 s
  EXPECT_EQ(r.d->ripple->color.a, 0);
}

TEST(ClashDemoOverlay, ACursorMovedTowardAShipWhileTheCameraPansEndsOnItsLastScreenPoint) {
  OverlayRig r;
  engine::World::Scope s(r.w());
  auto* camObject = r.w().CreateObject("Main Camera");
  auto* camera = camObject->AddComponent<render::Camera>();
  camera->orthographicSize = 6;
  r.d->cam = camera;
  r.hud.Step();
  const engine::Vec3 ship{3, 1, 0};
  r.d->cursorPos = {100, 100};
  Vec2 last{0, 0};
  r.Run(r.d->MoveCursorWorld(ship, 0.8f), [&](int) {
    last = camera->WorldToScreenPoint(ship);  // where the ship was on screen this frame
    const auto p = camObject->transform().position();
    camObject->transform().SetPosition({p.x + 0.05f, p.y, p.z});
  });
  EXPECT_FLOAT_EQ(r.d->cursorPos.x, last.x);
  EXPECT_FLOAT_EQ(r.d->cursorPos.y, last.y);
  // Without a camera the move ends at once and leaves the cursor.
  r.d->cam = nullptr;
  r.d->cursorPos = {5, 5};
  EXPECT_EQ(r.Run(r.d->MoveCursorWorld(ship, 0.8f)), 0);
  EXPECT_FLOAT_EQ(r.d->cursorPos.x, 5);
}

}  // namespace
}  // namespace tdw
