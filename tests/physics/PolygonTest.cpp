/*
 * Checks outline clean-up and the splitting of outlines into convex parts. The splitting tests
 * compare summed areas: together with the convexity check this shows up lost or doubly covered
 * regions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Polygon.h"

using namespace tdw::physics;

namespace {

// SignedArea2 is twice the area, hence the half. A clockwise part would count as negative and
// spoil the sum.
float Area(const std::vector<std::vector<Vec2>>& parts) {
  float a = 0;
  for (const auto& p : parts) a += SignedArea2(p) * 0.5f;
  return a;
}

void ExpectConvexParts(const std::vector<std::vector<Vec2>>& parts, int maxVertices) {
  for (const auto& p : parts) {
    EXPECT_GE(p.size(), 3u);
    EXPECT_LE(static_cast<int>(p.size()), maxVertices);
    EXPECT_TRUE(IsConvex(p));
    EXPECT_GT(SignedArea2(p), 0) << "parts are counter-clockwise";
  }
}

std::vector<Vec2> RegularPolygon(int n, float r) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

TEST(Polygon, CleanOutlineDropsRepeatsAndStraightCornersAndFixesWinding) {
  // Clockwise square with a repeated point and a point in the middle of an edge.
  std::vector<Vec2> cw{{0, 0}, {0, 2}, {0, 2}, {2, 2}, {2, 1}, {2, 0}, {0.001f, 0}};
  // The repeated (0, 2), the mid-edge (2, 1) and the closing point 0.001 away from the first all
  // go. Four corners of a 2 by 2 square remain, with a doubled area of 8, now positive.
  auto clean = CleanOutline(cw);
  ASSERT_EQ(clean.size(), 4u);
  EXPECT_GT(SignedArea2(clean), 0);
  EXPECT_FLOAT_EQ(SignedArea2(clean), 8.0f);
  EXPECT_TRUE(CleanOutline(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}).empty()) << "a line is no area";
  EXPECT_TRUE(CleanOutline(std::vector<Vec2>{{0, 0}, {1, 0}}).empty());
  EXPECT_TRUE(CleanOutline(std::vector<Vec2>{{0, 0}, {NAN, 0}, {1, 1}}).empty());
}

TEST(Polygon, ConvexOutlinesSplitIntoFansOfAtMostEight) {
  // 3 and 8 fit in one part; 9 is the first count that must be split.
  for (int n : {3, 8, 9, 20, 64}) {
    auto pts = RegularPolygon(n, 5);
    auto parts = DecomposeConvex(pts, 8);
    ExpectConvexParts(parts, 8);
    EXPECT_NEAR(Area(parts), SignedArea2(pts) * 0.5f, 1e-3f) << n;
    if (n <= 8) {
      EXPECT_EQ(parts.size(), 1u);
    }
  }
}

TEST(Polygon, ConcaveOutlinesAreCoveredExactly) {
  // An L, a U (notch) and a star, in both windings.
  std::vector<std::vector<Vec2>> shapes{
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},
      {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
  };
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    float a = 2 * 3.14159265f * static_cast<float>(i) / 10.0f;
    // Alternating radii of 3 and 1 make five points with an inward corner between neighbours.
    float r = i % 2 ? 1.0f : 3.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  shapes.push_back(star);
  // Copied by value, since the loop reverses it after the first pass to try the other winding. The
  // input area then changes sign, so fabs is needed.
  for (auto shape : shapes) {
    for (int pass = 0; pass < 2; ++pass) {
      auto parts = DecomposeConvex(shape, 8);
      ExpectConvexParts(parts, 8);
      EXPECT_NEAR(Area(parts), std::fabs(SignedArea2(shape)) * 0.5f, 1e-3f);
      std::reverse(shape.begin(), shape.end());
    }
  }
}

}  // namespace
