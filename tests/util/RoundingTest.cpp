/*
 * Pins rounding to a whole number or to decimals, with ties going to the even neighbour, and the
 * conversions to 32-bit and 64-bit integers. Those conversions clamp what does not fit and turn
 * NaN into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/Rounding.h"

using namespace tdw::util;

TEST(Rounding, HalvesGoToEven) {
  const std::pair<double, double> cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},     {-0.5, -0}, {-1.5, -2},
      {-2.5, -2}, {2.4, 2},   {2.6, 3},   {1e30, 1e30}, {8388609.0, 8388609.0},
  };
  for (auto [in, out] : cases) {
    EXPECT_EQ(RoundHalfEven(in), out) << in;
    // Narrowing both sides runs the float overload on the same table. 8388609 is 2^23 + 1, a size
    // at which a float has no fraction bits left and must come back unchanged.
    EXPECT_EQ(RoundHalfEven(static_cast<float>(in)), static_cast<float>(out)) << in;
  }
  // Neighbours of a half that only a double can hold.
  EXPECT_EQ(RoundHalfEven(2.4999999999999996), 2);
  EXPECT_EQ(RoundHalfEven(2.5000000000000004), 3);
  // This is 2^52 + 1, the same limit for a double.
  EXPECT_EQ(RoundHalfEven(4503599627370497.0), 4503599627370497.0);
  // The table cannot show the sign of zero, because -0.0 == 0.0 holds.
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}

TEST(Rounding, DecimalsScaleLikeTheUsualRound) {
  // The scaled value is rounded: 2.675 is stored just below, but 2.675 x 100 is exactly 267.5.
  EXPECT_EQ(RoundHalfEven(2.675, 2), 2.68);
  EXPECT_EQ(RoundHalfEven(2.665, 2), 2.66);
  // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties and go to 12 and 38.
  EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfEven(0.375, 2), 0.38);
  EXPECT_EQ(RoundHalfEven(1.5, 0), 2.0);
}

TEST(Rounding, IntegerConversionsSaturate) {
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(-3.5f), -4);
  // This one fits after rounding down; the next two lie outside the range and are clamped.
  EXPECT_EQ(RoundToInt(2147483647.4), 2147483647);
  EXPECT_EQ(RoundToInt(1e10), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e10), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  EXPECT_EQ(RoundToInt(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToLong(1e19), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundToLong(-9.3e18), std::numeric_limits<int64_t>::min());
  // 4.5e15 is below 2^52, so the half is still held exactly and the tie goes to the even number.
  EXPECT_EQ(RoundToLong(4.5e15 + 0.5), 4500000000000000);
  EXPECT_EQ(CeilToInt(0.9f * 10.0f), 9);
  EXPECT_EQ(CeilToInt(2.000001), 3);
  EXPECT_EQ(FloorToInt(-0.5), -1);
}

TEST(Rounding, SinglePrecisionProductsDifferFromDoubleOnes) {
  // 0.1f x 25 is exactly 2.5 as a float (a tie, so 2) but 2.5000000372... as a double (so 3).
  EXPECT_EQ(RoundProductToInt(0.1f, 25.0f), 2);
  // Widening before the multiplication keeps the small excess that a float product rounds away.
  EXPECT_EQ(RoundToInt(static_cast<double>(0.1f) * 25.0), 3);
  EXPECT_EQ(RoundProductToLong(0.1f, 25.0f), 2);
}
