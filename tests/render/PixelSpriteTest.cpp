// The shared pixel-sprite procedure: row order, sprite settings, wrap mode and the rounded
// box distance every kit's rounded shapes are drawn with.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "render/PixelSprite.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using render::Color32;

TEST(PixelSprite, DrawFillsRowsFromTheBottomAndMakesACentredSprite) {
  int calls = 0;
  auto sprite = render::PixelSprite::Draw(
      5, 3,
      [&](int x, int y, int w, int h) {
        ++calls;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        return render::PixelSprite::Rgb(static_cast<float>(x * 50), static_cast<float>(y * 100), 7, 200);
      },
      {1, 2, 3, 4});
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(calls, 15);
  const auto& tex = *sprite->texture();
  EXPECT_EQ(tex.width(), 5);
  EXPECT_EQ(tex.height(), 3);
  EXPECT_EQ(tex.GetPixel32(0, 0), (Color32{0, 0, 7, 200}));    // bottom-left
  EXPECT_EQ(tex.GetPixel32(4, 2), (Color32{200, 200, 7, 200}));  // top-right
  EXPECT_EQ(tex.filterMode, render::FilterMode::Bilinear);
  EXPECT_EQ(tex.wrapMode, render::WrapMode::Clamp);
  EXPECT_EQ(sprite->rect(), (render::Rect{0, 0, 5, 3}));
  EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot().y, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(sprite->border(), (render::Border{1, 2, 3, 4}));  // left, bottom, right, top

  auto rope = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); }, {},
                                render::WrapMode::Repeat);
  EXPECT_EQ(rope->texture()->wrapMode, render::WrapMode::Repeat);
}

TEST(PixelSprite, RoundRectIsNegativeInsideZeroOnTheOutlinePositiveOutside) {
  struct Case {
    float x, y, want;
  };
  // A 64 x 32 box with radius 15 (the pill's shape).
  const Case cases[] = {
      {32, 16, -16},           // centre: half the height in
      {32, 0, 0},              // on the bottom edge
      {0, 16, 0},              // on the left edge
      {32, -3, 3},             // below
      {15, 0, 0},              // where the corner arc meets the bottom edge
      {15, 1, -1},             // one pixel in from there
      {0, 0, 21.2132f - 15},   // corner of the texture: outside the arc
  };
  for (const auto& c : cases) EXPECT_NEAR(render::PixelSprite::RoundRect(c.x, c.y, 64, 32, 15), c.want, 1e-3) << c.x << "," << c.y;
}

TEST(PixelSprite, EdgeDistanceAndHeightFraction) {
  EXPECT_EQ(render::PixelSprite::EdgeDistance(0, 5, 10, 10), 0);
  EXPECT_EQ(render::PixelSprite::EdgeDistance(9, 5, 10, 10), 0);
  EXPECT_EQ(render::PixelSprite::EdgeDistance(4, 5, 10, 10), 4);
  EXPECT_EQ(render::PixelSprite::EdgeDistance(3, 8, 10, 10), 1);
  EXPECT_FLOAT_EQ(render::PixelSprite::HeightFraction(0, 10), 0.05f);
  EXPECT_FLOAT_EQ(render::PixelSprite::HeightFraction(9, 10), 0.95f);
}

TEST(PixelSprite, LoadPictureReadsTheDataFolderOfTheCurrentWorld) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "UI");
  auto tex = render::Texture::Create(3, 2);
  tex->SetPixel32(2, 0, {10, 20, 30, 255});
  ASSERT_TRUE(render::SavePng(*tex, dir.path() / "UI" / "dot.png"));

  EXPECT_EQ(render::PixelSprite::LoadPicture("UI/dot"), nullptr);  // no current world
  engine::WorldOptions o;
  o.dataPath = dir.path();
  o.noGraphics = true;
  engine::World world(o);
  engine::World::Scope scope(world);
  auto sprite = render::PixelSprite::LoadPicture("UI/dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->GetPixel32(2, 0), (Color32{10, 20, 30, 255}));
  EXPECT_FLOAT_EQ(sprite->pivot().x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(render::PixelSprite::LoadPicture("UI/missing"), nullptr);
  EXPECT_EQ(render::PixelSprite::LoadPicture("../UI/dot"), nullptr);  // outside the data folder
}

}  // namespace
}  // namespace tdw
