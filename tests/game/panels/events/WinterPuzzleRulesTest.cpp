// The winter window's rules as tables: the jigsaw piece of a point (knobs before quadrants),
// the cover's size and texels, the picture's crop, the coin price chain, the door and popup
// amounts and the gift round's time left.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/panels/events/WinterPuzzleRules.h"

namespace tdw {
namespace {

namespace R = WinterPuzzleRules;

// PieceAt takes u to the right and v upward, both from 0 to 1, plus the board's width over height.
// Knob distances are counted in board heights, so each horizontal offset here is divided by a, 648
// / 468 or about 1.385. Without that division the knobs would be tested as ellipses.
TEST(WinterPuzzleRules, KnobsComeBeforeQuadrants) {
  const float a = 648.0f / 468.0f;
  const float k = R::KnobOffset;
  struct Case {
    const char* what;
    float u, v;
    int piece;
  };
  // The two cases around piece 0's knob pin its radius between 0.08 and 0.09 of the height. The
  // last case fixes the tie: a point exactly on both middle lines goes to piece 1.
  const std::vector<Case> cases = {
      {"top-left quadrant", 0.1f, 0.9f, 0},
      {"top-right quadrant", 0.9f, 0.9f, 1},
      {"bottom-left quadrant", 0.1f, 0.1f, 2},
      {"bottom-right quadrant", 0.9f, 0.1f, 3},
      {"piece 0's knob in the top-right quadrant", 0.5f + k / a, 0.75f, 0},
      {"piece 3's knob in the bottom-left quadrant", 0.5f - k / a, 0.25f, 3},
      {"piece 2's knob in the top-left quadrant", 0.25f, 0.5f + k, 2},
      {"piece 1's knob in the bottom-right quadrant", 0.75f, 0.5f - k, 1},
      {"just beyond piece 0's knob, measured in heights", 0.5f + k / a + 0.09f / a, 0.75f, 1},
      {"just inside it", 0.5f + k / a + 0.08f / a, 0.75f, 0},
      {"the middle belongs to the right and the top", 0.5f, 0.5f, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(R::PieceAt(c.u, c.v, a), c.piece) << c.what;
}

TEST(WinterPuzzleRules, TheCoverBlacksOutMissingPiecesInsideTheirOutline) {
  // The cover is 340 texels wide and its height follows the board: 340 * 468 / 648 = 245.6,
  // rounded to 246.
  EXPECT_EQ(R::CoverHeight(648, 468), 246);
  EXPECT_EQ(R::CoverHeight(8, 1), 42) << "42.5 rounds half to even";
  EXPECT_EQ(R::CoverHeight(2000, 10), 32) << "never below 32";
  EXPECT_EQ(R::CoverHeight(340, 0), 32) << "a board without height counts as 1";

  const int w = 340, h = 246;
  const float a = 648.0f / 468.0f;
  // Row 0 is the bottom row, matching v growing upward. For v = 0.1 the row is 24, from 24.6 cut
  // down.
  auto texel = [&](const std::vector<render::Color32>& t, float u, float v) {
    return t[static_cast<size_t>(v * h) * w + static_cast<size_t>(u * w)];
  };
  const render::Color32 clear{0, 0, 0, 0};
  // Piece 2 owned: its quadrant and its knob show the ship, the knob of piece 3 in its
  // quadrant does not.
  const auto two = R::CoverTexels(w, h, a, 1u << 2);
  // Bit i of the mask stands for piece i, so 1u << 2 owns the bottom-left piece alone. For the
  // edge case, 169.5 / w lands in the middle of column 169, just left of the centre, so float
  // rounding cannot move it to a neighbour.
  struct Case {
    const char* what;
    float u, v;
    render::Color32 colour;
  };
  const std::vector<Case> cases = {
      {"the owned quadrant", 0.1f, 0.1f, clear},
      {"the owned piece's knob", 0.25f, 0.5f + R::KnobOffset, clear},
      {"another piece's knob in the owned quadrant", 0.5f - R::KnobOffset / a, 0.25f, R::MissingColour},
      {"a missing quadrant", 0.1f, 0.9f, R::MissingColour},
      {"the line between two pieces", 169.5f / w, 0.9f, R::EdgeColour},
  };
  for (const Case& c : cases) EXPECT_EQ(texel(two, c.u, c.v), c.colour) << c.what;

  const auto none = R::CoverTexels(w, h, a, 0);
  size_t edges = 0;
  for (const auto& t : none) {
    EXPECT_TRUE(t == R::EdgeColour || t == R::MissingColour);
    edges += t == R::EdgeColour;
  }
  // A bare cross one texel thick would give only 340 + 246 - 1 = 585 edge texels, well below the
  // 1360 asked for here.
  EXPECT_GT(edges, static_cast<size_t>(4 * w)) << "the outline with its knobs";
  for (const auto& t : R::CoverTexels(w, h, a, 15)) ASSERT_EQ(t, clear) << "all four: no outline either";
}

TEST(WinterPuzzleRules, CropPricesAndTexts) {
  // The crop keeps the board's aspect and is centred. A 2:1 texture keeps its full height and
  // 1.385 / 2 = 0.692 of its width, which leaves 0.154 on each side.
  const auto wide = R::Crop(2000, 1000, 648, 468);  // texture wider than the board
  EXPECT_NEAR(wide.w, (648.0f / 468) / 2, 1e-5);
  EXPECT_NEAR(wide.x, (1 - wide.w) / 2, 1e-5);
  EXPECT_FLOAT_EQ(wide.h, 1);
  const auto tall = R::Crop(500, 1000, 648, 468);
  EXPECT_FLOAT_EQ(tall.w, 1);
  EXPECT_NEAR(tall.h, 0.5f / (648.0f / 468), 1e-5);
  EXPECT_NEAR(tall.y, (1 - tall.h) / 2, 1e-5);

  EXPECT_EQ(R::CoinPrice(25, 10), 25) << "the VIP entry";
  EXPECT_EQ(R::CoinPrice(std::nullopt, 15), 15) << "the event's piece price";
  EXPECT_EQ(R::CoinPrice(std::nullopt, std::nullopt), 10) << "no winter event";

  struct Amount {
    int64_t amount;
    const char* door;
    const char* popup;
  };
  // Both texts group thousands with a dot, but the door shortens large amounts to k while the
  // popup spells them out.
  for (const Amount& m : {Amount{9999, "x9.999", "x9.999"}, Amount{25000, "x25k", "x25.000"}, Amount{3, "x3", "x3"}}) {
    EXPECT_EQ(R::DoorAmount(m.amount), m.door);
    EXPECT_EQ(R::PopupAmount(m.amount), m.popup);
  }
  struct Left {
    int64_t end, now, hours, minutes;
  };
  // Hours are not folded into days, seconds are dropped (3599 gives 59 minutes), and a round
  // already over reads 0 and 0 instead of going negative.
  for (const Left& l : {Left{90000, 0, 25, 0}, Left{3599, 0, 0, 59}, Left{100, 200, 0, 0}, Left{7260, 0, 2, 1}}) {
    const auto got = R::GiftRoundLeft(l.end, l.now);
    EXPECT_EQ(got.hours, l.hours) << l.end - l.now;
    EXPECT_EQ(got.minutes, l.minutes) << l.end - l.now;
  }
}

}  // namespace
}  // namespace tdw
