// The directors' computed pointer and click ring: the pixels the Part fixes, and both sprites
// as pictures to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "game/panels/bot/TrophyDemoDirector.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using render::Color;

// The pixel at column x, row y counted from the top of the picture.
Color TopDown(const render::Texture& t, int x, int y) { return t.GetPixel(x, t.height() - 1 - y); }

void ExpectColor(Color got, Color want, const char* what) {
  const float q = 1.0f / 255 + 1e-4f;  // one step of 8 bits
  EXPECT_NEAR(got.r, want.r, q) << what;
  EXPECT_NEAR(got.g, want.g, q) << what;
  EXPECT_NEAR(got.b, want.b, q) << what;
  EXPECT_NEAR(got.a, want.a, q) << what;
}

TEST(CursorSprites, ArrowHasItsTipOutlineBodyAndShadow) {
  auto arrow = TrophyDemoDirector::ArrowSprite();
  ASSERT_TRUE(arrow);
  const auto& t = *arrow->texture();
  ASSERT_EQ(t.width(), 72);
  ASSERT_EQ(t.height(), 100);
  EXPECT_EQ(arrow->pivot(), (engine::Vec2{0, 1})) << "the top-left corner, where the tip is";
  ExpectColor(TopDown(t, 4, 4), {0.08f, 0.045f, 0.015f, 0.5f}, "the tip: outline at half coverage");
  ExpectColor(TopDown(t, 70, 2), {0, 0, 0, 0}, "far outside outline and shadow");
  ExpectColor(TopDown(t, 2, 98), {0, 0, 0, 0}, "below the outline's left foot");
  // Deep inside: the body's gradient, pale cream near the tip, amber further down.
  const float t1 = 30.5f / 100, t2 = 55.5f / 100;
  ExpectColor(TopDown(t, 12, 30), {1 - 0.14f * t1, 0.93f - 0.31f * t1, 0.66f - 0.44f * t1, 1}, "the body");
  ExpectColor(TopDown(t, 14, 55), {1 - 0.14f * t2, 0.93f - 0.31f * t2, 0.66f - 0.44f * t2, 1}, "the body lower");
  ExpectColor(TopDown(t, 5, 30), {0.16f, 0.09f, 0.03f, 1}, "inside the outline's band");
  // In the notch under the left arm, where only the outline moved 3 right and 4 down covers.
  ExpectColor(TopDown(t, 20, 70), {0, 0, 0, 0.35f}, "the drop shadow");
}

TEST(CursorSprites, RingIsOpaqueAt054OfItsHalfSizeAndClearElsewhere) {
  auto ring = TrophyDemoDirector::RingSprite();
  ASSERT_TRUE(ring);
  const auto& t = *ring->texture();
  ASSERT_EQ(t.width(), 128);
  ASSERT_EQ(t.height(), 128);
  EXPECT_EQ(ring->pivot(), (engine::Vec2{0.5f, 0.5f}));
  for (auto [x, y] : {std::pair{64, 64}, {0, 0}, {127, 0}, {0, 127}, {127, 127}})
    EXPECT_EQ(t.GetPixel(x, y).a, 0) << x << "," << y;
  for (auto [x, y] : {std::pair{64 + 54, 64}, {64 - 54, 64}, {64, 64 + 54}, {64, 64 - 54}}) {
    const Color c = t.GetPixel(x, y);
    EXPECT_NEAR(c.a, 0.95f, 0.01f) << x << "," << y;
    EXPECT_EQ(c.r, 1);
  }
}

TEST(CursorSprites, SignedDistIsZeroOnVerticesNegativeInside) {
  const std::array<engine::Vec2, 7> outline{{{4, 4}, {4, 80}, {22, 64}, {34, 92}, {46, 86}, {34, 59}, {58, 58}}};
  for (auto v : outline) EXPECT_FLOAT_EQ(TrophyDemoDirector::SignedDist(v, outline), 0);
  EXPECT_NEAR(TrophyDemoDirector::SignedDist({10, 30}, outline), -6, 1e-4) << "6 pixels in from the left edge";
  EXPECT_NEAR(TrophyDemoDirector::SignedDist({0, 30}, outline), 4, 1e-4);
  EXPECT_GT(TrophyDemoDirector::SignedDist({60, 90}, outline), 0);
}

TEST(CursorSprites, BothSpritesAsPictures) {
  const char* dir = std::getenv("TDW_PICTURE_DIR");
  const std::filesystem::path out = dir ? dir : std::filesystem::temp_directory_path();
  EXPECT_TRUE(render::SavePng(*TrophyDemoDirector::ArrowSprite()->texture(), out / "demo_arrow.png"));
  EXPECT_TRUE(render::SavePng(*TrophyDemoDirector::RingSprite()->texture(), out / "demo_ring.png"));
  // Both over the sea's blue, as the film shows them (the ring is white on nothing).
  auto sea = render::Texture::Create(200, 128);
  const Color blue{0.1f, 0.3f, 0.5f, 1};
  auto over = [&](const render::Texture& t, int ox) {
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const Color c = t.GetPixel(x, y);
        sea->SetPixel(ox + x, y, {blue.r + (c.r - blue.r) * c.a, blue.g + (c.g - blue.g) * c.a, blue.b + (c.b - blue.b) * c.a, 1});
      }
  };
  sea->Fill(blue);
  over(*TrophyDemoDirector::RingSprite()->texture(), 0);
  over(*TrophyDemoDirector::ArrowSprite()->texture(), 128);
  EXPECT_TRUE(render::SavePng(*sea, out / "demo_cursor_on_sea.png"));
}

}  // namespace
}  // namespace tdw
