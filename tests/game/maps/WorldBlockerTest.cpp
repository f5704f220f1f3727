#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/WorldBlocker.h"

using namespace tdw;
using engine::Vec2;

namespace {

// Land as one disk: a circle of some radius is blocked when it overlaps the disk.
WorldBlocker::BlockedTest Disk(Vec2 c, float r, int* calls = nullptr) {
  return [=](Vec2 p, float radius) {
    if (calls) ++*calls;
    return (p - c).Magnitude() < r + std::max(radius, 0.0f);
  };
}

TEST(WorldBlockerSearch, RingAndAngleOrder) {
  Vec2 out;
  int calls = 0;
  // Free start: returned unchanged after one test.
  EXPECT_TRUE(WorldBlocker::SearchNearestWater({0, 0}, 0.7f, Disk({10, 0}, 2, &calls), out));
  EXPECT_EQ(out, Vec2(0, 0));
  EXPECT_EQ(calls, 1);
  // Land just to the +x side: the first ring's points at 0 degrees and beside it are
  // blocked; the first free point in angle order wins.
  auto land = Disk({1.2f, 0}, 1.0f);
  ASSERT_TRUE(land({0, 0}, 0.7f));
  ASSERT_TRUE(WorldBlocker::SearchNearestWater({0, 0}, 0.7f, land, out));
  float r = out.Magnitude();
  EXPECT_NEAR(r, std::round(r * 2) / 2, 1e-4);  // on a ring of 0.5 steps
  float deg = std::atan2(out.y, out.x) * engine::mathf::kRad2Deg;
  if (deg < 0) deg += 360;
  EXPECT_NEAR(deg / 10, std::round(deg / 10), 1e-3);
  // Nothing nearer and no smaller angle on its ring is free.
  for (float rr = 0.5f; rr <= r + 1e-4f; rr += 0.5f)
    for (int k = 0; k < 36; ++k) {
      bool before = rr < r - 1e-4f || k * 10 < std::round(deg) - 0.5f;
      if (!before) continue;
      float a = static_cast<float>(k * 10) * engine::mathf::kDeg2Rad;
      EXPECT_TRUE(land({rr * std::cos(a), rr * std::sin(a)}, 0.7f)) << rr << " " << k;
    }
  EXPECT_FALSE(land(out, 0.7f));
}

TEST(WorldBlockerSearch, GivesUpBeyondTwentyFiveUnits) {
  Vec2 out;
  int calls = 0;
  // Deep inside a disk of radius 26: every ring point out to 25 units is land.
  EXPECT_FALSE(WorldBlocker::SearchNearestWater({3, 4}, 0.0f, Disk({3, 4}, 26, &calls), out));
  EXPECT_EQ(out, Vec2(3, 4));
  EXPECT_EQ(calls, 1 + 50 * 36);
  // Radius 24.9: the last ring (25 units) is water.
  EXPECT_TRUE(WorldBlocker::SearchNearestWater({3, 4}, 0.0f, Disk({3, 4}, 24.9f), out));
  EXPECT_NEAR((out - Vec2(3, 4)).Magnitude(), 25.0f, 1e-3);
  EXPECT_NEAR(out.y, 4.0f, 1e-3);  // angle 0 first
}

}  // namespace
