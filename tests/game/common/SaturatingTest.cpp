/*
 * Checks that sums, differences and narrowing conversions stop at the limits of their integer
 * type, while results inside the range stay exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/common/Saturating.h"

using namespace tdw;

TEST(Saturating, StopsAtTheLimitsInsteadOfWrapping) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(AddSaturating<int64_t>(kMax - 2, 5), kMax);
  // Reaches the maximum exactly, without overflow.
  EXPECT_EQ(AddSaturating<int64_t>(kMax - 2, 2), kMax);
  EXPECT_EQ(AddSaturating<int64_t>(40, 2), 42);
  EXPECT_EQ(AddSaturating<int32_t>(kMax32 - 1, 100), kMax32);
  EXPECT_EQ(AddSaturating<int32_t>(std::numeric_limits<int32_t>::min() + 1, -5), std::numeric_limits<int32_t>::min());
  EXPECT_EQ((ClampTo<int32_t, int64_t>(int64_t{1} << 40)), kMax32);
  EXPECT_EQ((ClampTo<int32_t, int64_t>(-7)), -7);
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(SubSaturating<int64_t>(kMin, 1'800'000'000), kMin);
  EXPECT_EQ(SubSaturating<int64_t>(kMax, -1), kMax);
  EXPECT_EQ(SubSaturating<int64_t>(100, 58), 42);
  // 0 - kMin would be 2^63, one above kMax. Negating kMin first would itself overflow.
  EXPECT_EQ(SubSaturating<int64_t>(0, kMin), kMax);
}
