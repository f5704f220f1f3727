// What the login calendar window computes: the short amounts, the month's cells, the stage
// card, the chest's tiles, the fills and the generated pictures' shapes.
#include <gtest/gtest.h>

#include <string>

#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using P = LoginBonusPanelUI;

// Checks the login calendar's calculations through the window's static functions, with no world,
// player or widget. A month key becomes a month and then a day count, which together with the
// logins decides a cell's state. Login totals become the stage card, whose fill fraction is what
// the bar width is computed from. The picture shapes are sampled as functions of x and y and
// turned into alpha bytes. The cases are tables, so a new edge case is usually one more row.
TEST(LoginBonusPanel, ShortAmountsGroupUpToAMillionThenCountMillions) {
  const util::NumberCulture& invariant = util::NumberCulture::Invariant();
  const util::NumberCulture* turkish = util::NumberCulture::Find("tr-TR");
  ASSERT_TRUE(turkish);
  struct Case {
    int64_t n;
    std::string invariant, turkish;
  };
  // Below a million the culture's own group separator is used; from a million on, both cultures
  // give the same text, with a dot even in Turkish. 12340000 is 12.34 million and is shown with
  // one decimal as 12.3M.
  const Case cases[] = {
      {0, "0", "0"},           {999, "999", "999"},          {12345, "12,345", "12.345"},
      {999999, "999,999", "999.999"}, {1000000, "1M", "1M"},   {1500000, "1.5M", "1.5M"},
      {2000000, "2M", "2M"},   {2500000, "2.5M", "2.5M"},    {12340000, "12.3M", "12.3M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(P::ShortAmount(c.n, invariant), c.invariant);
    EXPECT_EQ(P::ShortAmount(c.n, *turkish), c.turkish);
  }
}

TEST(LoginBonusPanel, TheMonthsCellsCollectedNextFutureAndHidden) {
  struct Month {
    std::string key;
    int days;
  };
  // The month used when a key cannot be read. It has 30 days, so "20x6-01" giving 30 shows that it
  // was not taken for a January, which would give 31.
  const P::Month fallback{2026, 4};
  // February follows the Gregorian rule: 2028 divides by 4 and has 29 days, 2100 divides by 100
  // but not by 400 and has 28, 2000 divides by 400 and has 29.
  for (const Month& m : {Month{"2026-01", 31}, Month{"2026-04", 30}, Month{"2026-02", 28}, Month{"2028-02", 29},
                         Month{"2100-02", 28}, Month{"2000-02", 29}, Month{"2026-4", 30}, Month{"20x6-01", 30},
                         Month{"", 30}}) {
    SCOPED_TRACE(m.key);
    EXPECT_EQ(P::DaysIn(P::MonthOf(m.key, fallback)), m.days);
  }
  struct Cell {
    int index, logins, days;
    P::CellState want;
  };
  // Indexes count from 0. With 3 logins in a 30-day month, cells 0 to 2 are collected, 3 is next,
  // 4 to 29 are future and 30 onward are hidden. When the logins equal the days, no cell is left
  // to be next.
  const Cell cells[] = {
      {0, 0, 30, P::CellState::Next},      {0, 3, 30, P::CellState::Collected}, {2, 3, 30, P::CellState::Collected},
      {3, 3, 30, P::CellState::Next},      {4, 3, 30, P::CellState::Future},    {29, 3, 30, P::CellState::Future},
      {30, 3, 30, P::CellState::Hidden},   {34, 3, 30, P::CellState::Hidden},   {28, 0, 28, P::CellState::Hidden},
      {28, 0, 29, P::CellState::Future},   {30, 31, 31, P::CellState::Collected},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.logins) + " " + std::to_string(c.days));
    EXPECT_EQ(P::StateOf(c.index, c.logins, c.days), c.want);
  }
  EXPECT_EQ(P::MonthName(1), "Ocak");
  EXPECT_EQ(P::MonthName(8), "Ağustos");
  // Month numbers outside 1 to 12 are clamped to the nearest end.
  EXPECT_EQ(P::MonthName(0), "Ocak");
  EXPECT_EQ(P::MonthName(13), "Aralık");
}

TEST(LoginBonusPanel, TheStageCardCountsTowardTheNextChest) {
  struct Case {
    bool local;
    int total, size, claimed;
    int ready, target, missing;
    float fill;
  };
  // With a chest ready, the target is the last full stage and the bar is full: 25 logins in stages
  // of 10 with none claimed give 2 ready and 20 / 20. With none ready, the target is the stage
  // after the claimed ones: 23 logins and 2 claimed give 30, 7 missing and a fill of 3 / 10.
  const Case cases[] = {
      {true, 23, 10, 2, 0, 30, 7, 0.3f},   // 7 missing, 3 of 10
      {true, 25, 10, 0, 2, 20, 0, 1.0f},   // two chests ready: 20 / 20
      {true, 30, 10, 3, 0, 40, 10, 0.0f},  // just opened the third
      {true, 9, 10, 0, 0, 10, 1, 0.9f},
      {true, 5, 0, 0, 5, 5, 0, 1.0f},      // a stage size below 1 counts as 1
      {false, 23, 10, 2, 0, 30, 7, 0.3f},  // nothing is ready without a local player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.size) + "/" + std::to_string(c.claimed));
    const P::StageCard card = P::Card(c.local, c.total, c.size, c.claimed);
    EXPECT_EQ(card.ready, c.ready);
    EXPECT_EQ(card.target, c.target);
    EXPECT_EQ(card.missing, c.missing);
    EXPECT_FLOAT_EQ(card.fill, c.fill);
  }
  // Fills: hidden at (or below) a thousandth, never narrower than high.
  EXPECT_FLOAT_EQ(P::FillWidth(196, 18, 0.3f), 58.8f);
  // 196 * 0.05 is 9.8, less than the height of 18, so the width is raised to 18.
  EXPECT_FLOAT_EQ(P::FillWidth(196, 18, 0.05f), 18);
  EXPECT_FLOAT_EQ(P::FillWidth(196, 18, 0.001f), 0);
  EXPECT_FLOAT_EQ(P::FillWidth(442, 10, 1), 442);
}

TEST(LoginBonusPanel, ChestTilesFillRowsOfThreeCentredOnTheGrid) {
  using V = std::vector<engine::Vec2>;
  struct Case {
    int count;
    V want;
  };
  // Tiles stand 68 apart and y grows upward, so the first row is the upper one. A second row puts
  // the two at 34 and -34, and a short last row is centred by itself: five tiles end with a pair
  // at x -34 and 34.
  const Case cases[] = {
      {0, {}},
      {1, {{0, 0}}},
      {2, {{-34, 0}, {34, 0}}},
      {3, {{-68, 0}, {0, 0}, {68, 0}}},
      {4, {{-68, 34}, {0, 34}, {68, 34}, {0, -34}}},
      {5, {{-68, 34}, {0, 34}, {68, 34}, {-34, -34}, {34, -34}}},
      {7, {{-68, 34}, {0, 34}, {68, 34}, {-68, -34}, {0, -34}, {68, -34}}},  // six at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(P::TileOffsets(c.count), c.want);
  }
}

TEST(LoginBonusPanel, TheGeneratedPicturesShapes) {
  struct Case {
    float (*f)(float, float);
    float x, y;
    int alpha;
  };
  const Case cases[] = {
      // circle: 15 - distance to (16, 16)
      {&P::CircleF, 16.5f, 16.5f, 255}, {&P::CircleF, 30.5f, 16.5f, 125}, {&P::CircleF, 31.5f, 16.5f, 0},
      {&P::CircleF, 0.5f, 0.5f, 0},
      // rounded: flat inside 10..22, falling off 10.5 units beyond
      {&P::RoundedF, 16.5f, 16.5f, 255}, {&P::RoundedF, 0.5f, 16.5f, 255}, {&P::RoundedF, 0.5f, 0.5f, 0},
      {&P::RoundedF, 3.5f, 3.5f, 255}, {&P::RoundedF, 31.5f, 31.5f, 0},
      // check: 3.2 - distance to the two strokes
      {&P::CheckF, 13.5f, 9.5f, 255}, {&P::CheckF, 6.5f, 16.5f, 255}, {&P::CheckF, 16.5f, 16.5f, 168},
      {&P::CheckF, 26.5f, 26.5f, 0}, {&P::CheckF, 28.5f, 23.5f, 165},
      // glow: (1 - distance / 32) squared
      {&P::GlowF, 32.5f, 32.5f, 243}, {&P::GlowF, 48, 32, 63}, {&P::GlowF, 0.5f, 32.5f, 0}, {&P::GlowF, 0.5f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The shape's value is clamped to 0..1, then 255 times it is cut to a whole number, not
    // rounded: the glow at (48, 32) is 0.25, so 63.75 becomes 63.
    EXPECT_EQ(P::AlphaByte(c.f(c.x, c.y)), c.alpha);
  }
  // The highlighted border moves from orange toward white with the pulse.
  EXPECT_EQ(P::PulsedBorder(0), P::BorderToday);
  // Even at full pulse the colour stops short of white: green ends at 0.75 and blue at 0.56.
  const render::Color top = P::PulsedBorder(1);
  EXPECT_FLOAT_EQ(top.r, 1);
  EXPECT_FLOAT_EQ(top.g, 0.75f);
  EXPECT_FLOAT_EQ(top.b, 0.56f);
  EXPECT_FLOAT_EQ(top.a, 1);
}

}  // namespace
}  // namespace tdw
