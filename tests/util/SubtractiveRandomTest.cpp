// The seeded subtractive generator gives the classic sequences, for negative and extreme
// seeds too.
#include <gtest/gtest.h>

#include <limits>

#include "util/SubtractiveRandom.h"

namespace tdw::util {
namespace {

TEST(SubtractiveRandom, SeedZeroGivesTheClassicSequence) {
  SubtractiveRandom r(0);
  // The draws come from one generator, so their order matters: each call moves its state on.
  EXPECT_EQ(r.Next(), 1559595546);
  EXPECT_EQ(r.Next(), 1755192844);
  EXPECT_EQ(r.Next(), 1649316166);
}

TEST(SubtractiveRandom, NegativeSeedsUseTheirMagnitudeAndDrawsStayInRange) {
  // The lowest value is left out here because negating it overflows int32_t; adding 1 gives the
  // lowest seed that can be negated.
  for (int32_t seed : {1, 7919, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() + 1}) {
    SubtractiveRandom a(seed), b(-seed);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next()) << seed;
  }
  // The lowest seed has no positive counterpart, so it is expected to share the sequence of the
  // highest.
  SubtractiveRandom lowest(std::numeric_limits<int32_t>::min()), highest(std::numeric_limits<int32_t>::max());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(lowest.Next(), highest.Next());
  SubtractiveRandom r(-42);
  for (int i = 0; i < 10000; ++i) {
    // The upper bound is excluded and the lower one included.
    const int32_t n = r.Next(13);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 13);
    const int32_t m = r.Next(10, 100);
    ASSERT_GE(m, 10);
    ASSERT_LT(m, 100);
    const double s = r.Sample();
    ASSERT_GE(s, 0.0);
    ASSERT_LT(s, 1.0);
  }
}

}  // namespace
}  // namespace tdw::util
