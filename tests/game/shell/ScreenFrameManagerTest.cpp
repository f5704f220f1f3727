// Screen frames: presets set the game cameras' viewports and show the frame picture; the
// choice is stored, restored at start and re-applied when the screen size changes.
#include "game/shell/ScreenFrameManager.h"

#include <gtest/gtest.h>

#include "engine/World.h"
#include "render/PixelSprite.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"
#include "ui/Image.h"

namespace tdw {
namespace {

using render::Color;
using render::Color32;
using render::Rect;

// A client world with two cameras and a frame manager. The temporary directory belongs to the
// fixture and not to the world, so preferences outlive a restart.
struct FrameWorld {
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
  render::Camera* cam = nullptr;
  render::Camera* second = nullptr;
  ScreenFrameManager* mgr = nullptr;

  explicit FrameWorld(bool graphics = false, int width = 1280, int height = 720) { Start(graphics, width, height); }
  // Calling this again plays the next run of the program: a new world replaces the old one, and
  // the camera and manager pointers are set anew. Pointers taken from the earlier world must not
  // be used afterwards. It is a void function apart from the constructor because ASSERT_NE returns
  // from the function it stands in.
  void Start(bool graphics = false, int width = 1280, int height = 720) {
    engine::WorldOptions o;
    o.name = "client";
    o.persistentDataPath = dir.path();
    w = std::make_unique<engine::World>(o);
    engine::World::Scope scope(*w);
    if (graphics) {
      render::GraphicsOptions g;
      g.width = width;
      g.height = height;
      g.headless = true;
      ASSERT_NE(render::Graphics::Open(*w, g), nullptr);
    } else {
      // Without graphics nothing is drawn, and the screen size is just written into the world's
      // record.
      render::Screen::Of(*w).width = width;
      render::Screen::Of(*w).height = height;
    }
    auto* go = w->CreateObject("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<render::Camera>();
    second = w->CreateObject("Overlay Camera")->AddComponent<render::Camera>();
    // The second camera draws after the first and leaves its picture standing, as an overlay must.
    second->depth = 1;
    second->clearBackground = false;
    mgr = BuildScreenFrames(*w, {cam, second});
  }
  void Step() { w->Step(0.02); }
  ui::Image* overlay() { return mgr->frameOverlayImage.Get(); }
};

// Compares the colour channels and ignores alpha; `tol` is the largest difference allowed in each
// channel.
bool Near(Color32 a, Color32 b, int tol = 10) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(ScreenFrameManagerTest, DefaultPresetsAndTheirPictures) {
  FrameWorld f;
  ASSERT_EQ(f.mgr->frameOptions.size(), 4u);
  const char* labels[] = {"1024x768", "1280x1024", "1680x1050", "2475x1575"};
  const Rect rects[] = {{0.3563f, 0.2963f, 0.2973f, 0.3972f}, {0.3151f, 0.2185f, 0.3818f, 0.5287f},
                        {0.2594f, 0.2074f, 0.4875f, 0.5426f}, {0.1411f, 0.0824f, 0.7183f, 0.8000f}};
  for (size_t i = 0; i < 4; ++i) {
    const auto& o = f.mgr->frameOptions[i];
    EXPECT_EQ(o.label, labels[i]);
    EXPECT_EQ(o.cameraViewport, rects[i]);
    ASSERT_TRUE(o.frameSprite) << o.label;
    // The picture's transparent window is the viewport: clear just inside, opaque just outside.
    const auto& tex = *o.frameSprite->texture();
    // Viewports are fractions of the screen, so multiplying them by the texture's size finds the
    // same spot in the picture.
    const float W = static_cast<float>(tex.width()), H = static_cast<float>(tex.height());
    const Rect& r = o.cameraViewport;
    auto alphaAt = [&](float fx, float fy) {
      return tex.GetPixel32(static_cast<int>(fx * W), static_cast<int>(fy * H)).a;
    };
    // Three texture pixels on either side of the edge keep the samples clear of rounding where the
    // window begins.
    const float e = 3.0f / W, ey = 3.0f / H;
    EXPECT_EQ(alphaAt(r.xMin() + e, r.yMin() + ey), 0) << o.label;
    EXPECT_EQ(alphaAt(r.xMax() - e, r.yMax() - ey), 0) << o.label;
    EXPECT_EQ(alphaAt(r.center().x, r.center().y), 0) << o.label;
    EXPECT_EQ(alphaAt(r.xMin() - e, r.center().y), 255) << o.label;
    EXPECT_EQ(alphaAt(r.xMax() + e, r.center().y), 255) << o.label;
    EXPECT_EQ(alphaAt(r.center().x, r.yMin() - ey), 255) << o.label;
    EXPECT_EQ(alphaAt(r.center().x, r.yMax() + ey), 255) << o.label;
  }
  EXPECT_EQ(ScreenFrameManager::Instance(), nullptr);  // no world current here
  engine::World::Scope scope(*f.w);
  EXPECT_EQ(ScreenFrameManager::Instance(), f.mgr);
}

TEST(ScreenFrameManagerTest, PresetsSetEveryCameraAndTheOverlayAnyOtherIndexIsFullScreen) {
  FrameWorld f;
  f.Step();  // start: nothing stored, full screen
  EXPECT_EQ(f.mgr->GetCurrentIndex(), -1);
  EXPECT_FALSE(f.overlay()->enabled());

  f.mgr->ApplyFrame(2);
  EXPECT_EQ(f.cam->rect, f.mgr->frameOptions[2].cameraViewport);
  EXPECT_EQ(f.second->rect, f.mgr->frameOptions[2].cameraViewport);
  EXPECT_TRUE(f.overlay()->enabled());
  EXPECT_EQ(f.overlay()->sprite, f.mgr->frameOptions[2].frameSprite);
  // The fallback of 99 differs from every value the manager stores here, so a missing entry cannot
  // pass for a stored one.
  EXPECT_EQ(f.w->prefs().GetInt(ScreenFrameManager::PrefKey, 99), 2);
  EXPECT_FALSE(f.w->prefs().Dirty());  // saved

  // The presets have indexes 0 to 3, so 4 is the first one past the end. Preset 2 is applied
  // before each bad index; otherwise the second pass would start at full screen and prove nothing.
  for (int bad : {7, 4, -1, -5}) {
    f.mgr->ApplyFrame(2);
    f.mgr->ApplyFrame(bad);
    // The current index keeps the number that was asked for, while the preference is stored as -1.
    EXPECT_EQ(f.mgr->GetCurrentIndex(), bad);
    EXPECT_EQ(f.cam->rect, (Rect{0, 0, 1, 1})) << bad;
    EXPECT_EQ(f.second->rect, (Rect{0, 0, 1, 1})) << bad;
    EXPECT_FALSE(f.overlay()->enabled()) << bad;
    EXPECT_EQ(f.w->prefs().GetInt(ScreenFrameManager::PrefKey, 99), -1) << bad;
  }

  // A camera that is gone is skipped.
  f.w->DestroyImmediate(&f.second->gameObject());
  f.mgr->ApplyFrame(0);
  EXPECT_EQ(f.cam->rect, f.mgr->frameOptions[0].cameraViewport);
}

TEST(ScreenFrameManagerTest, TheStoredChoiceIsAppliedAtStartAndAStaleOneStartsFullScreen) {
  FrameWorld f;
  f.Step();
  f.mgr->ApplyFrame(3);
  f.Start();  // the next run, same preferences file
  f.Step();
  EXPECT_EQ(f.mgr->GetCurrentIndex(), 3);
  EXPECT_EQ(f.cam->rect, f.mgr->frameOptions[3].cameraViewport);
  EXPECT_TRUE(f.overlay()->enabled());

  f.w->prefs().SetInt(ScreenFrameManager::PrefKey, 9);  // a preset that no longer exists
  // The next run reads the preferences from disk, so the changed value has to be saved before the
  // world is replaced.
  f.w->prefs().Save();
  f.Start();
  f.Step();
  // The stale 9 is still reported as the current index, but start-up has already rewritten the
  // stored value to -1.
  EXPECT_EQ(f.mgr->GetCurrentIndex(), 9);
  EXPECT_EQ(f.cam->rect, (Rect{0, 0, 1, 1}));
  EXPECT_FALSE(f.overlay()->enabled());
  EXPECT_EQ(f.w->prefs().GetInt(ScreenFrameManager::PrefKey, 99), -1);
}

TEST(ScreenFrameManagerTest, AResizedScreenKeepsTheSameFractions) {
  FrameWorld f(true, 640, 360);
  f.Step();
  f.mgr->ApplyFrame(1);
  const Rect want = f.mgr->frameOptions[1].cameraViewport;
  // Turns the preset's fractions into pixels. At 640 wide the left edge is 0.3151 * 640 = 201.7,
  // at 800 wide 252.1.
  auto pixels = [&](int w, int h) {
    return Rect::MinMax(want.xMin() * w, want.yMin() * h, want.xMax() * w, want.yMax() * h);
  };
  EXPECT_EQ(f.cam->pixelRect(), pixels(640, 360));
  f.cam->rect = {0, 0, 1, 1};  // something else changed it; the next resize puts it back
  render::Graphics::Of(*f.w)->Resize(800, 600);
  // The resize alone does not touch the cameras; the manager notices the new size during the next
  // frame and applies the preset again.
  f.Step();
  EXPECT_EQ(f.mgr->cachedScreenW, 800);
  EXPECT_EQ(f.mgr->cachedScreenH, 600);
  EXPECT_EQ(f.cam->rect, want);
  Rect got = f.cam->pixelRect(), exp = pixels(800, 600);
  EXPECT_NEAR(got.x, exp.x, 1e-3);
  EXPECT_NEAR(got.width, exp.width, 1e-3);
  EXPECT_NEAR(got.height, exp.height, 1e-3);
  EXPECT_EQ(f.mgr->GetCurrentIndex(), 1);
}

// Renders real frames and sorts sampled pixels into those inside the viewport and those outside
// it. Needs graphics, though the renderer is headless.
TEST(ScreenFrameManagerTest, AFramedRenderDrawsTheGameOnlyInsideTheViewportUnderThePicture) {
  FrameWorld f(true, 960, 540);
  engine::World::Scope scope(*f.w);
  // The "game": a red sprite far larger than the view.
  auto tex = render::Texture::Create(64, 64, render::FilterMode::Point);
  tex->Fill(Color::Red());
  auto* sea = f.w->CreateObject("Sea")->AddComponent<render::SpriteRenderer>();
  sea->sprite = render::Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 0.5f);  // 128 units
  // Blue behind a red game makes a gap in the sprite show up as a wrong colour inside the
  // viewport.
  f.cam->backgroundColor = Color::Blue();
  f.Step();
  f.mgr->ApplyFrame(1);
  f.Step();
  auto* gfx = render::Graphics::Of(*f.w);
  gfx->RenderFrame();
  auto frame = gfx->renderer().Capture();
  ASSERT_TRUE(frame);
  const auto& picture = *f.mgr->frameOptions[1].frameSprite->texture();
  const Rect view = f.cam->pixelRect();
  int inside = 0, framed = 0;
  // Every ninth pixel gives 107 columns by 60 rows, enough to cover the frame without reading all
  // of it.
  for (int y = 4; y < 540; y += 9)
    for (int x = 4; x < 960; x += 9) {
      Color32 p = frame->GetPixel32(x, y);
      // A band of two pixels on both sides of the edge counts as neither inside nor outside, since
      // blending and rounding may mix the colours there.
      bool in = x > view.xMin() + 2 && x < view.xMax() - 2 && y > view.yMin() + 2 && y < view.yMax() - 2;
      bool out = x < view.xMin() - 2 || x > view.xMax() + 2 || y < view.yMin() - 2 || y > view.yMax() + 2;
      if (in) {
        ++inside;
        EXPECT_TRUE(Near(p, {255, 0, 0, 255})) << x << "," << y;
      } else if (out) {
        ++framed;
        // The frame picture (drawn 1:1 at this screen size) and never the game.
        Color32 q = picture.GetPixel32(x * picture.width() / 960, y * picture.height() / 540);
        // The tolerance is wider than for the plain red because the picture passes through texture
        // sampling. The next check then rules out red by a larger margin.
        EXPECT_TRUE(Near(p, q, 24)) << x << "," << y;
        EXPECT_FALSE(Near(p, {255, 0, 0, 255}, 60)) << x << "," << y;
      }
    }
  // Guards against an empty pass: with a wrong viewport one branch might never run and its checks
  // would succeed unseen.
  EXPECT_GT(inside, 500);
  EXPECT_GT(framed, 2000);
  std::filesystem::path out = std::filesystem::temp_directory_path() / "tidewatch-render-tests" / "screen_frame_1.png";
  // Kept for looking at by eye; no check reads the file.
  gfx->SaveScreenshot(out);

  // Back to full screen: the game covers everything.
  f.mgr->ApplyFrame(-1);
  // No step comes between the call and the render, so ApplyFrame has to change the cameras and the
  // overlay at once. The two sampled points lie near opposite corners, where the frame picture was
  // before.
  gfx->RenderFrame();
  frame = gfx->renderer().Capture();
  EXPECT_TRUE(Near(frame->GetPixel32(10, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(frame->GetPixel32(950, 530), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace tdw
