// The two-dimensional gradient noise: its range, its lattice value, smoothness and that the
// same arguments always give the same value.
#include <gtest/gtest.h>

#include <cmath>

#include "util/PerlinNoise.h"

namespace tdw::util {
namespace {

TEST(PerlinNoise, StaysInItsRangeIsHalfOnTheLatticeAndVariesSmoothly) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i) * 0.173f - 50, y = static_cast<float>(i % 97) * 0.311f + 3.7f;
    const float v = PerlinNoise(x, y);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_EQ(v, PerlinNoise(x, y));
    // A step of a thousandth moves the value by little (no jumps between cells).
    EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - v), 0.01f) << x << "," << y;
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.3f) << "the values spread over the range";
  EXPECT_GT(hi, 0.7f);
  for (int x = -3; x <= 300; x += 37)
    for (int y = -2; y <= 40; y += 7) EXPECT_FLOAT_EQ(PerlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f);
}

}  // namespace
}  // namespace tdw::util
