// The login screen's generated pieces against their drawing rules: pixel spot checks of the
// thirteen small sprites, the seamless rope, the clear middle of the panel frame, the gaps
// between the planks, the banner's torn lower edge and the sepia copies. The noise pictures
// are checked by their structure (floating-point noise may differ in the last bit between
// machines), never by a hash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/panels/login/LoginSprites.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using render::Border;
using render::Color32;

struct Spot {
  int x, y;
  Color32 want;
};
struct Case {
  const char* name;
  std::function<std::shared_ptr<render::Sprite>()> get;
  int w, h;
  Border border;
  std::vector<Spot> spots;
};

constexpr Color32 Clear{0, 0, 0, 0};
Color32 Opaque(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

// Within one step of the byte scale (the rules round fractions of .5 either way).
bool Near(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && std::abs(a.a - b.a) <= 1;
}
std::string Show(Color32 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST(LoginSprites, TheSmallSpritesFollowTheirPixelRules) {
  const std::vector<Case> cases = {
      {"PanelFrame", LoginSprites::PanelFrame, 48, 48, {22, 22, 22, 22},
       {{0, 0, Opaque(8, 6, 4)}, {2, 30, Opaque(8, 6, 4)}, {3, 24, Opaque(118, 90, 44)}, {44, 24, Opaque(118, 90, 44)},
        {4, 24, Opaque(20, 14, 8)}, {5, 24, {0, 0, 0, 217}}, {24, 24, Clear}}},
      {"Bar", LoginSprites::Bar, 32, 26, {8, 8, 8, 8}, {{0, 0, Clear}, {31, 25, Clear}}},
      {"Field", LoginSprites::Field, 16, 32, {4, 4, 4, 4},
       {{0, 5, Opaque(128, 120, 104)}, {1, 5, Opaque(30, 28, 26)}, {8, 5, Opaque(8, 8, 7)},
        {8, 28, Opaque(6, 6, 5)}}},  // the top rows darkened
      {"GreenButton", LoginSprites::GreenButton, 64, 32, {10, 10, 10, 10},
       {{0, 0, Clear}, {32, 0, Opaque(14, 18, 8)}, {32, 1, Opaque(100, 84, 43)}, {32, 3, Opaque(10, 30, 10)},
        {32, 4, Opaque(24, 84, 30)}, {32, 16, Opaque(42, 122, 45)},
        {32, 22, Opaque(85, 161, 73)}}},  // the highlight band
      {"Plate", LoginSprites::Plate, 32, 32, {15, 15, 15, 15}, {{16, 16, {0, 0, 0, 191}}, {0, 0, Clear}}},
      {"ShadeDown", LoginSprites::ShadeDown, 4, 64, {}, {{1, 0, Clear}, {1, 63, {0, 0, 0, 235}}}},
      {"Medallion", LoginSprites::Medallion, 48, 48, {},
       {{24, 24, Opaque(208, 176, 100)}, {24, 46, Clear}, {0, 0, Clear}, {24, 45, {30, 20, 6, 253}}}},
      {"DeleteDot", LoginSprites::DeleteDot, 32, 32, {},
       {{16, 16, {20, 36, 16, 235}}, {16, 30, {180, 156, 90, 253}}, {0, 0, Clear}}},
      {"Arrow", LoginSprites::Arrow, 32, 24, {},
       {{16, 20, {255, 255, 255, 255}}, {16, 1, {255, 255, 255, 0}}, {2, 5, {255, 255, 255, 0}}}},
      {"ListBg", LoginSprites::ListBg, 16, 16, {2, 2, 2, 2}, {{0, 0, Opaque(110, 92, 56)}, {8, 8, {10, 10, 10, 245}}}},
      {"Track", LoginSprites::Track, 16, 16, {2, 2, 2, 2}, {{8, 8, Opaque(12, 12, 12)}, {0, 15, Opaque(12, 12, 12)}}},
      {"Handle", LoginSprites::Handle, 16, 24, {4, 5, 4, 5}, {{8, 12, Opaque(187, 160, 91)}, {0, 0, Clear}}},
      {"Rope", LoginSprites::Rope, 24, 10, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = c.get();
    ASSERT_TRUE(s);
    EXPECT_EQ(s, c.get()) << "made once and shared";
    EXPECT_EQ(s->texture()->width(), c.w);
    EXPECT_EQ(s->texture()->height(), c.h);
    EXPECT_EQ(s->border(), c.border);
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100.0f);
    EXPECT_FLOAT_EQ(s->pivot().x, 0.5f);
    EXPECT_EQ(s->texture()->wrapMode, std::string(c.name) == "Rope" ? render::WrapMode::Repeat : render::WrapMode::Clamp);
    for (const auto& p : c.spots) {
      const Color32 got = s->texture()->GetPixel32(p.x, p.y);
      EXPECT_TRUE(Near(got, p.want)) << "pixel " << p.x << "," << p.y << " is " << Show(got) << ", not " << Show(p.want);
    }
  }
  // The bar's middle: dark, 230/255 opaque.
  EXPECT_EQ(LoginSprites::Bar()->texture()->GetPixel32(16, 13).a, 230);
}

TEST(LoginSprites, RopeTilesFrameIsClearInsideAndShadeDarkensUpwards) {
  const auto& rope = *LoginSprites::Rope()->texture();
  for (int y = 0; y < rope.height(); ++y)
    for (int x = 0; x + 8 < rope.width(); ++x)
      ASSERT_EQ(rope.GetPixel32(x, y), rope.GetPixel32(x + 8, y)) << "columns " << x << " and " << x + 8 << ", row " << y;
  // Fully opaque along its middle, fading towards the top and bottom.
  EXPECT_EQ(rope.GetPixel32(5, 4).a, 255);
  EXPECT_LT(rope.GetPixel32(5, 9).a, 128);

  const auto& frame = *LoginSprites::PanelFrame()->texture();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int d = std::min({x, 47 - x, y, 47 - y});
      if (d >= 21) {
        ASSERT_EQ(frame.GetPixel32(x, y).a, 0) << x << "," << y;
      } else if (d >= 5 && d < 20) {
        ASSERT_GT(frame.GetPixel32(x, y).a, 0) << x << "," << y;
      }
    }

  const auto& shade = *LoginSprites::ShadeDown()->texture();
  for (int y = 1; y < 64; ++y) ASSERT_GE(shade.GetPixel32(2, y).a, shade.GetPixel32(2, y - 1).a);
}

TEST(LoginSprites, PlanksHaveGapsAtTheirEdgesAndAreTheSameOnEveryDrawing) {
  auto wood = LoginSprites::WoodTexture();
  ASSERT_TRUE(wood);
  EXPECT_EQ(wood, LoginSprites::WoodTexture());
  ASSERT_EQ(wood->width(), 512);
  ASSERT_EQ(wood->height(), 1024);
  EXPECT_EQ(wood->wrapMode, render::WrapMode::Repeat);
  const Color32 gap = Opaque(8, 5, 3);
  for (int x : {0, 1, 73, 74}) {
    int other = 0;
    for (int y = 0; y < 1024; ++y)
      if (wood->GetPixel32(x, y) != gap) ++other;
    // Only a plank's joint line (its row and the three on each side) differs.
    EXPECT_LE(other, 7) << "column " << x;
  }
  // Inside a plank: wood, not gap, and not flat.
  int distinct = 0;
  Color32 prev{};
  for (int y = 0; y < 1024; y += 16) {
    const Color32 c = wood->GetPixel32(37, y);
    EXPECT_NE(c, gap);
    EXPECT_EQ(c.a, 255);
    if (c != prev) ++distinct;
    prev = c;
  }
  EXPECT_GT(distinct, 20) << "the grain varies along the plank";
  // The same seed gives the same planks, however the rows are shared among threads.
  auto again = LoginSprites::MakeWood(512, 1024);
  EXPECT_EQ(again->pixels(), wood->pixels());
}

TEST(LoginSprites, TheBannerIsClothAboveATornEdgeAndClearBelowIt) {
  auto banner = LoginSprites::Banner();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner, LoginSprites::Banner());
  const auto& t = *banner->texture();
  ASSERT_EQ(t.width(), 370);
  ASSERT_EQ(t.height(), 800);
  EXPECT_TRUE(banner->border().IsZero());
  int lowest = 800, highest = 0;
  // The outermost columns are the ragged sides; inside them each column is clear up to its
  // torn edge and cloth above it.
  for (int x = 4; x < 366; ++x) {
    int first = -1;
    for (int y = 0; y < 800 && first < 0; ++y)
      if (t.GetPixel32(x, y).a > 0) first = y;
    ASSERT_GT(first, 0) << "column " << x << " is clear at the bottom";
    ASSERT_LT(first, 200) << "no tear reaches above row 200, column " << x;
    lowest = std::min(lowest, first);
    highest = std::max(highest, first);
    EXPECT_EQ(t.GetPixel32(x, first + 2).a, 255) << "cloth just above the edge, column " << x;
    EXPECT_EQ(t.GetPixel32(x, 400).a, 255) << "solid cloth in the middle, column " << x;
  }
  for (int y = 0; y < 800; y += 50) EXPECT_EQ(t.GetPixel32(0, y).a, 0) << "the frayed side, row " << y;
  EXPECT_GT(highest - lowest, 40) << "the edge is torn, not straight";
  // The braided band near each side is brighter than the plain cloth.
  auto lum = [&](int x, int y) {
    const Color32 c = t.GetPixel32(x, y);
    return c.r + c.g + c.b;
  };
  int braid = 0, cloth = 0;
  for (int y = 400; y < 432; ++y) {
    braid += lum(12, y) + lum(357, y);
    cloth += lum(60, y) + lum(310, y);
  }
  EXPECT_GT(braid, cloth);
  EXPECT_LT(lum(185, 795), lum(185, 500)) << "the top is shaded";
  // The same seed gives the same banner.
  EXPECT_EQ(LoginSprites::MakeBannerTexture(370, 800)->pixels(), t.pixels());
}

TEST(LoginSprites, SepiaTonesOnceKeepsBlackAndIgnoresNull) {
  engine::WorldOptions o;
  o.noGraphics = true;
  engine::World world(o);
  engine::World::Scope scope(world);
  EXPECT_EQ(LoginSprites::Sepia(nullptr), nullptr);
  auto src = render::Texture::Create(3, 1);
  src->SetPixel32(0, 0, {255, 255, 255, 255});
  src->SetPixel32(1, 0, {0, 0, 0, 255});
  src->SetPixel32(2, 0, {255, 0, 0, 40});
  auto copy = LoginSprites::Sepia(src);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, src);
  EXPECT_EQ(copy->GetPixel32(0, 0), Opaque(237, 221, 198));
  EXPECT_EQ(copy->GetPixel32(1, 0), Opaque(0, 0, 0));
  EXPECT_EQ(copy->GetPixel32(2, 0).a, 255) << "the copy is opaque";
  EXPECT_EQ(LoginSprites::Sepia(src), copy) << "the same copy for the same texture";
  EXPECT_NE(LoginSprites::Sepia(render::Texture::Create(3, 1)), copy);
}

}  // namespace
}  // namespace tdw
