// Island-aware routing on a fine grid whose land is given as discs: guides round islands,
// their tracking in 45-degree legs, the island-by-island line walk and the lagoon refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/maps/SeaGridNav.h"
#include "game/maps/SeaNavGrid.h"

namespace tdw {
namespace {

using engine::Vec2;
using PointTest = SeaGridNav::PointTest;

// Added to a disc's radius for both the grid's nodes and the point test, so a disc of 1.5 keeps
// the ship's centre 1.8 away.
constexpr float kShipRadius = 0.3f;

// The radius is that of the land alone, without the ship's.
struct Disc {
  Vec2 c;
  float r;
};

// A grid over [origin, origin + size] whose nodes are land within the ship's radius of a disc;
// the land test is the same rule at any point.
struct IslandSea {
  std::vector<Disc> discs;
  SeaNavGrid grid;
  PointTest isBlocked;
  // Counts only questions asked through isBlocked. The constructor marks the nodes through Land
  // directly, so building the grid leaves it at 0.
  int calls = 0;

  IslandSea(Vec2 origin, int w, int h, std::vector<Disc> d)
      : discs(std::move(d)), grid(origin, w, h, kShipRadius, 0, nullptr) {
    // The test captures this object's address, so an IslandSea must stay where it was built: a
    // copy's isBlocked would still ask the original's discs.
    isBlocked = [this](Vec2 p) {
      ++calls;
      return Land(p);
    };
    // The nodes get their land before the two build calls, so that whatever those derive from the
    // node states takes the islands into account.
    for (int i = 0; i < grid.NodeCount(); ++i)
      if (Land(grid.NodeToWorld(i))) grid.state[static_cast<size_t>(i)] = SeaNavGrid::Blocked;
    grid.BuildBasic();
    grid.BuildAnyAngle();
  }
  bool Land(Vec2 p) const {
    for (const Disc& d : discs)
      if (Vec2::Distance(p, d.c) < d.r + kShipRadius) return true;
    return false;
  }
};

// Checks a route that leaves out its starting point, which is why the first leg is measured from
// the argument. The last point must lie within a thousandth of the target.
void ExpectCleanLegs(Vec2 from, Vec2 to, const std::vector<Vec2>& legs, const PointTest& land) {
  ASSERT_FALSE(legs.empty());
  EXPECT_LT(Vec2::Distance(legs.back(), to), 1e-3f);
  Vec2 prev = from;
  for (const Vec2 p : legs) {
    const Vec2 d = p - prev;
    // A join shorter than a hundredth may have any direction, but it is still tested for land
    // below.
    if (d.Magnitude() > 0.01f) {
      EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 2e-3f) << prev.x << "," << prev.y << " -> " << p.x << "," << p.y;
    }
    EXPECT_TRUE(SeaGridNav::IsSegmentClear(prev, p, land)) << prev.x << "," << prev.y << " -> " << p.x << "," << p.y;
    prev = p;
  }
}

TEST(SeaGridIslands, AGuideOverOpenWaterIsTheStraightLineAndTrackingAlternatesItsDiagonals) {
  IslandSea sea({-5, -5}, 80, 60, {});
  std::vector<int> buf;
  const float c = SeaGridNav::StepUnit(1);
  // Ten steps along the axis, an even number, so that a zigzag of diagonals comes back to the line
  // exactly at the target.
  const Vec2 to{10 * c, 0};
  std::vector<Vec2> poly;
  for (int level : {2, 4}) {
    ASSERT_TRUE(SeaGridNav::BuildIslandPolyline(sea.grid, {0, 0}, to, sea.isBlocked, level, buf, poly));
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly.back(), to);
  }
  std::vector<Vec2> legs;
  ASSERT_TRUE(SeaGridNav::TrackPolyline(sea.grid, {{0, 0}, to}, sea.isBlocked, 1, legs));
  ASSERT_EQ(legs.size(), 10u);
  // With c the step, the legs end at (c, c), (2c, 0), (3c, c) and so on to (10c, 0): odd steps
  // leave the line upwards and even ones return to it.
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(legs[static_cast<size_t>(i)].x, static_cast<float>(i + 1) * c, 1e-4f) << i;
    EXPECT_NEAR(legs[static_cast<size_t>(i)].y, i % 2 == 0 ? c : 0.0f, 1e-4f) << i;
  }
  std::vector<Vec2> route;
  ASSERT_TRUE(SeaGridNav::TryAnyAngleRoute(sea.grid, {0, 0}, to, sea.isBlocked, 1, buf, route));
  EXPECT_EQ(route, legs) << "the roomy guide is tracked";
}

TEST(SeaGridIslands, TheRoomyGuideIsPreferredUnlessItIsMoreThanOneAndAFifthUnitsLonger) {
  struct Case {
    bool roomy;
    float roomyLen;
    bool safe;
    float safeLen;
    bool roomyFirst;
  };
  // The limit is 1.2 units over the safe guide: 11.2 against 10 is still accepted, 11.25 is not.
  // The length of a guide that was not found is ignored, so 30 wins over a missing safe guide and
  // 0 does not win for a missing roomy one.
  const Case cases[] = {
      {true, 11.2f, true, 10.0f, true},  {true, 11.25f, true, 10.0f, false}, {true, 30.0f, false, 0.0f, true},
      {false, 0.0f, true, 10.0f, false}, {true, 9.0f, true, 10.0f, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SeaGridNav::PreferRoomyGuide(c.roomy, c.roomyLen, c.safe, c.safeLen), c.roomyFirst) << c.roomyLen;
}

TEST(SeaGridIslands, RoutesRoundAnIslandOnTheLineCloseToItsShore) {
  // The land reaches from y = -1.6 to y = 2.0 with the ship's radius, so it lies across the line y
  // = 0 and the way below it is the shorter one.
  IslandSea sea({-2, -6}, 120, 70, {{{8, 0.2f}, 1.5f}});
  std::vector<int> buf;
  const Vec2 from{0, 0}, to{16, 0};
  std::vector<Vec2> poly;
  ASSERT_TRUE(SeaGridNav::BuildIslandPolyline(sea.grid, from, to, sea.isBlocked, 2, buf, poly));
  EXPECT_EQ(poly.front(), from);
  EXPECT_EQ(poly.back(), to);
  EXPECT_GT(poly.size(), 4u) << "approach, entry, shore points, exit";
  std::vector<Vec2> legs;
  ASSERT_TRUE(SeaGridNav::TryAnyAngleRoute(sea.grid, from, to, sea.isBlocked, 1, buf, legs));
  ExpectCleanLegs(from, to, legs, sea.isBlocked);
  // PolylineLength starts at the first leg's end, so the leg from the ship is added. Diagonal legs
  // need at least 16 times the root of 2, about 22.6, to get across, so the bound of 24 leaves
  // little over a unit for the detour.
  const float length = SeaGridNav::PolylineLength(legs) + Vec2::Distance(from, legs.front());
  EXPECT_LT(length, 16.0f * 1.5f) << "round the shore, not far out";

  legs.clear();
  ASSERT_TRUE(SeaGridNav::TryFollowLineAroundIslands(sea.grid, from, to, sea.isBlocked, 1, buf, legs));
  ExpectCleanLegs(from, to, legs, sea.isBlocked);

  std::vector<Vec2> pts, out;
  // Twenty points 0.1 apart on a level line, above the island's reach. None of these steps is
  // diagonal, so the result has to be built from new legs and not picked from the points.
  for (int i = 1; i <= 20; ++i) pts.push_back({0.1f * static_cast<float>(i), 3.0f});
  SeaGridNav::PullTaut(sea.grid, pts, {0, 3}, sea.isBlocked, 1, out);
  ExpectCleanLegs({0, 3}, {2, 3}, out, sea.isBlocked);
  EXPECT_LE(out.size(), 6u) << "pulled into a few legs";
}

TEST(SeaGridIslands, ALagoonClosedByAReefFailsBeforeAnyGuide) {
  // A ring of rocks round (10, 10) with no gap a ship passes.
  std::vector<Disc> ring;
  // Neighbouring rocks are about 0.7 apart and each blocks 0.8 round its centre, so the ring has
  // no gap, while its middle stays free water and is a valid destination in itself.
  for (int i = 0; i < 36; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / 36.0f;
    ring.push_back({{10 + 4 * std::cos(a), 10 + 4 * std::sin(a)}, 0.5f});
  }
  IslandSea sea({0, 0}, 110, 110, ring);
  std::vector<int> buf;
  std::vector<Vec2> legs;
  sea.calls = 0;
  EXPECT_FALSE(SeaGridNav::TryAnyAngleRoute(sea.grid, {1, 1}, {10, 10}, sea.isBlocked, 1, buf, legs));
  EXPECT_TRUE(legs.empty());
  // Sampling the straight line every 0.12 would take over 60 questions just to reach the ring, so
  // a count below 40 shows that no such line was tried.
  EXPECT_LT(sea.calls, 40) << "only the two node picks asked the land test";
}

TEST(SeaGridIslands, AGuideCrossingSeventeenIslandsFailsAfterTheSixteenth) {
  auto row = [](int n) {
    std::vector<Disc> d;
    // Each rock blocks 0.7 round a centre 0.1 off the line, so the line crosses every one, with
    // 2.6 of open water between neighbours.
    for (int i = 0; i < n; ++i) d.push_back({{4.0f + 4.0f * static_cast<float>(i), 0.1f}, 0.4f});
    return d;
  };
  for (const auto& [islands, ok] : {std::pair{15, true}, std::pair{17, false}}) {
    IslandSea sea({-2, -5}, 420, 56, row(islands));
    // Three units past the last rock: 63 for fifteen islands and 71 for seventeen. The guide and
    // the line walk must both keep to the limit.
    const Vec2 to{4.0f * static_cast<float>(islands) + 3.0f, 0};
    std::vector<int> buf;
    std::vector<Vec2> poly;
    EXPECT_EQ(SeaGridNav::BuildIslandPolyline(sea.grid, {0, 0}, to, sea.isBlocked, 2, buf, poly), ok) << islands;
    std::vector<Vec2> legs;
    EXPECT_EQ(SeaGridNav::TryFollowLineAroundIslands(sea.grid, {0, 0}, to, sea.isBlocked, 1, buf, legs), ok) << islands;
  }
}

TEST(SeaGridIslands, TrackingFailsWhenBothBestDirectionsAreLand) {
  // Land right ahead on both diagonals the guide asks for.
  IslandSea sea({-5, -5}, 80, 60, {{{0.8f, 0}, 0.3f}});
  // Filled beforehand, so that the check below shows a failed call emptying the list and not just
  // leaving it alone.
  std::vector<Vec2> legs{{9, 9}};
  // Land reaches 0.6 round (0.8, 0). The start is 0.8 away and free, but a diagonal step to (0.33,
  // 0.33) or (0.33, -0.33) ends about 0.57 away, on land.
  EXPECT_FALSE(SeaGridNav::TrackPolyline(sea.grid, {{0, 0}, {4, 0}}, sea.isBlocked, 1, legs));
  EXPECT_TRUE(legs.empty());
  EXPECT_FALSE(SeaGridNav::TrackPolyline(sea.grid, {{0, 0}}, sea.isBlocked, 1, legs)) << "a guide needs two points";
}

}  // namespace
}  // namespace tdw
