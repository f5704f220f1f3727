// The world hit-point bar's rules: how full it is, how the fill is scaled and moved, and
// which of the three colours it wears.
#include <gtest/gtest.h>

#include "game/player/HitPointBar.h"
#include "render/Color.h"

namespace tdw {
namespace {

TEST(HitPointBar, FractionShowsWhatTheShellsInFlightWillLeave) {
  struct Case {
    int hp, max, pending;
    bool god;
    float want;
  } cases[] = {
      {1000, 1000, 0, false, 1.0f},   {500, 1000, 0, false, 0.5f},  {500, 1000, 200, false, 0.3f},
      {500, 1000, 800, false, 0.0f},  // pending beyond the hit points: empty, not negative
      {500, 1000, 200, true, 0.5f},   // god mode ignores pending damage
      {1500, 1000, 0, false, 1.0f},   // above the maximum: full
      {500, 0, 0, false, 0.0f},       // no maximum: empty
      // Synchronised values a client cannot trust: no overflow either way.
      {1000, 1000, -2147483647 - 1, false, 1.0f},
      {-2147483647 - 1, 1000, 1, false, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(HitPointBar::Fraction(c.hp, c.max, c.pending, c.god), c.want)
        << c.hp << "/" << c.max << " pending " << c.pending << " god " << c.god;
}

TEST(HitPointBar, FillScalesInXAndShiftsByItsPivot) {
  const engine::Vec3 full{2, 0.5f, 1}, pos{1, 3, 0};
  EXPECT_EQ(HitPointBar::FillScale(full, 0.25f), (engine::Vec3{0.5f, 0.5f, 1}));
  // A centred pivot keeps the position; a left pivot moves by half the width lost, a
  // right one the other way.
  EXPECT_EQ(HitPointBar::FillPosition(pos, full, 0.25f, 0.5f), pos);
  EXPECT_FLOAT_EQ(HitPointBar::FillPosition(pos, full, 0.25f, 0.0f).x, 1 + 1.5f * 0.5f);
  EXPECT_FLOAT_EQ(HitPointBar::FillPosition(pos, full, 0.25f, 1.0f).x, 1 - 1.5f * 0.5f);
  EXPECT_EQ(HitPointBar::FillPosition(pos, full, 1.0f, 0.0f), pos) << "a full bar stays where it was captured";
}

TEST(HitPointBar, ColourChangesAboveHalfAndAboveAQuarter) {
  const render::Color high{0, 1, 0, 1}, medium{1, 1, 0, 1}, low{1, 0, 0, 1};
  struct Case {
    float a;
    render::Color want;
  } cases[] = {{1.0f, high}, {0.51f, high}, {0.5f, medium}, {0.26f, medium}, {0.25f, low}, {0.0f, low}};
  for (const auto& c : cases) {
    const render::Color got = HitPointBar::Colour(c.a, high, medium, low);
    EXPECT_EQ(got.r, c.want.r) << c.a;
    EXPECT_EQ(got.g, c.want.g) << c.a;
  }
}

}  // namespace
}  // namespace tdw
