// The default hull drawn headless in its four facings and with a costume frame, written to a
// PNG for a person to look at ($TMPDIR/tidewatch-render-tests/ship_facings.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/World.h"
#include "game/maps/view/ShipHullSprites.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/view/ShipSpriteController.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"

using namespace tdw;
using engine::Vec2;

namespace {
struct HeadlessVideo {
  HeadlessVideo() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
} gHeadlessVideo;

// Mean colour of the opaque pixels in a square around a screen point, and how many there are.
struct Patch {
  double r = 0, g = 0, b = 0;
  int opaque = 0;
};
Patch Sample(const render::Texture& frame, int cx, int cy, int half, render::Color32 background) {
  Patch p;
  for (int y = cy - half; y < cy + half; ++y)
    for (int x = cx - half; x < cx + half; ++x) {
      const render::Color32 c = frame.GetPixel32(x, y);
      if (c == background) continue;
      p.r += c.r;
      p.g += c.g;
      p.b += c.b;
      ++p.opaque;
    }
  if (p.opaque) {
    p.r /= p.opaque;
    p.g /= p.opaque;
    p.b /= p.opaque;
  }
  return p;
}
}  // namespace

TEST(ShipHullPicture, FourFacingsAndACostumeFrameRenderHeadless) {
  engine::World w;
  render::GraphicsOptions go;
  go.width = 700;
  go.height = 160;
  go.headless = true;
  auto* g = render::Graphics::Open(w, go);
  ASSERT_NE(g, nullptr);
  engine::World::Scope scope(w);
  auto* cam = w.CreateObject("Cam")->AddComponent<render::Camera>();
  cam->orthographicSize = 0.8f;  // 100 pixels per unit
  cam->backgroundColor = render::Color::FromBytes(25, 62, 96);
  cam->transform().localPosition = {0, 0, -10};

  const ShipHullSprites& hulls = ShipHullSprites::Default(w);
  ASSERT_TRUE(hulls.complete()) << "the four pictures are in data/Ships";
  EXPECT_EQ(hulls.topright->worldSize(), Vec2(1.28f, 1.28f));

  const float angles[4] = {45, 135, 225, 315};  // top-right, top-left, bottom-left, bottom-right
  std::vector<ShipSpriteController*> ships;
  for (int i = 0; i < 5; ++i) {
    auto* ship = w.CreateObject("Ship");
    ship->transform().localPosition = {-2.8f + 1.4f * static_cast<float>(i), 0, 0};
    auto* sync = ship->AddComponent<ShipNetworkSync>();
    w.CreateObject("Hull", ship)->AddComponent<render::SpriteRenderer>();
    auto* c = ship->AddComponent<ShipSpriteController>();
    ShipHullSprites::Dress(*c, w);
    const float a = angles[i % 4] * engine::mathf::kDeg2Rad;
    sync->dir = Vec2{std::cos(a), std::sin(a)};
    c->Refresh();
    ships.push_back(c);
  }
  EXPECT_EQ(ships[0]->sr()->sprite, hulls.topright);
  EXPECT_EQ(ships[1]->sr()->sprite, hulls.topleft);
  EXPECT_EQ(ships[2]->sr()->sprite, hulls.bottomleft);
  EXPECT_EQ(ships[3]->sr()->sprite, hulls.bottomright);
  // The fifth wears a one-frame costume: a gift-box picture drawn here.
  auto box = render::Texture::Create(60, 60);
  box->Fill(render::Color(0.85f, 0.15f, 0.2f));
  for (int i = 0; i < 60; ++i)
    for (int k = 27; k < 33; ++k) {
      box->SetPixel(k, i, render::Color(1, 0.85f, 0.2f));
      box->SetPixel(i, k, render::Color(1, 0.85f, 0.2f));
    }
  box->Apply();
  ships[4]->SetOverride({render::Sprite::Whole(box)}, 5);
  w.Step(0.02);
  g->RenderFrame();
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-render-tests";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(g->SaveScreenshot(dir / "ship_facings.png"));

  auto frame = g->renderer().Capture();
  const render::Color32 sea = cam->backgroundColor.To32();
  Patch patches[5];
  for (int i = 0; i < 5; ++i) patches[i] = Sample(*frame, 70 + 140 * i, 80, 60, sea);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(patches[i].opaque, 1500) << "a hull is drawn";
    EXPECT_GT(patches[i].r, patches[i].b) << "wood and canvas, warmer than the sea";
  }
  // Mirror images and bow-or-stern views: no two facings draw the same pixels.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      int differ = 0;
      for (int y = 20; y < 140; ++y)
        for (int x = -60; x < 60; ++x)
          if (!(frame->GetPixel32(70 + 140 * i + x, y) == frame->GetPixel32(70 + 140 * j + x, y))) ++differ;
      EXPECT_GT(differ, 300) << i << " and " << j;
    }
  // The costume shows instead of the hull, red with its gold ribbon.
  EXPECT_NEAR(patches[4].opaque, 3600, 400);
  EXPECT_GT(patches[4].r, 200);
  EXPECT_EQ(ships[4]->sr()->sprite, nullptr);
}
