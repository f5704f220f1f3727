// The square-grid route builder's pieces on plain land tests: legs, segment sampling, the two
// diagonal path shapes, the smoothing, the coarse lattice search and the route builder's
// repairs of start, destination and final approach.
#include "game/maps/SeaGridNav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/maps/SeaNavGrid.h"

namespace tdw {
namespace {

using engine::Vec2;
using PointTest = SeaGridNav::PointTest;

constexpr float kEps = 1e-4f;

void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, kEps) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, kEps) << what << " point " << i;
  }
}

// Land inside an axis-aligned box.
PointTest Box(Vec2 lo, Vec2 hi) {
  return [lo, hi](Vec2 p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
}
PointTest Disc(Vec2 c, float r) {
  return [c, r](Vec2 p) { return Vec2::Distance(p, c) <= r; };
}

bool Is45(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  return std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 2e-3f;
}

// Every leg of a route at 45 degrees (legs shorter than a hundredth are joins), and no sample
// of any leg on land.
void ExpectCleanRoute(Vec2 from, const std::vector<Vec2>& route, const PointTest& land) {
  Vec2 prev = from;
  for (const Vec2 p : route) {
    if ((p - prev).Magnitude() > 0.01f) {
      EXPECT_TRUE(Is45(prev, p)) << prev.x << "," << prev.y << " -> " << p.x << "," << p.y;
    }
    EXPECT_TRUE(SeaGridNav::IsSegmentClear(prev, p, land));
    prev = p;
  }
}

TEST(SeaGridNavLegs, LatticeConversionsRoundHalvesToEven) {
  struct Case {
    Vec2 w;
    GridInt2 cell, node;
  };
  const Case cases[] = {
      {{0.365f, 0}, {0, 0}, {1, 0}},     // half a cell rounds to the even cell 0
      {{1.095f, -1.095f}, {2, -2}, {3, -3}},
      {{0.3f, 0.5f}, {0, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeaGridNav::WorldToCell(c.w), c.cell) << c.w.x;
    EXPECT_EQ(SeaGridNav::WorldToNode(c.w), c.node) << c.w.x;
  }
  EXPECT_EQ(SeaGridNav::CellToWorld({2, -1}), Vec2(1.46f, -0.73f));
  EXPECT_EQ(SeaGridNav::NodeToWorld({1, 2}), Vec2(0.365f, 0.73f));
  EXPECT_EQ(SeaGridNav::NearestAxisDir({0, 0}), SeaGridNav::axisDirs[0]);
  EXPECT_EQ(SeaGridNav::NearestAxisDir({1, 0}), SeaGridNav::axisDirs[0]) << "a tie keeps the earlier entry";
  EXPECT_EQ(SeaGridNav::NearestAxisDir({-1, -0.2f}), SeaGridNav::axisDirs[3]);
}

TEST(SeaGridNavLegs, SegmentsAreSampledEveryTwelveHundredths) {
  struct Case {
    float length;
    int samples;
  };
  for (const Case c : {Case{0.24f, 2}, Case{0.25f, 3}, Case{0.0f, 1}, Case{0.96f, 8}}) {
    int n = 0;
    Vec2 last{-1, -1};
    EXPECT_TRUE(SeaGridNav::IsSegmentClear({0, 0}, {c.length, 0}, [&](Vec2 p) {
      ++n;
      last = p;
      return false;
    }));
    EXPECT_EQ(n, c.samples) << c.length;
    EXPECT_EQ(last, Vec2(c.length, 0)) << "the end point is always tested";
  }
  EXPECT_TRUE(SeaGridNav::IsSegmentClear({0, 0}, {5, 0}, nullptr)) << "no land test blocks nothing";
  EXPECT_FALSE(SeaGridNav::IsSegmentClear({0, 0}, {5, 0}, Box({2, -1}, {2.1f, 1})));
  EXPECT_FALSE(SeaGridNav::IsBlockedWorld({0, 0}, nullptr));
  EXPECT_TRUE(SeaGridNav::IsBlockedWorld({2, 0}, Box({2, -1}, {2.1f, 1})));
  int solid = 0;
  SeaGridNav::SegmentHitsSolid({0, 0}, {0.01f, 0}, [&](Vec2) { return ++solid, false; });
  EXPECT_EQ(solid, 2) << "a solid test samples at least twice";
  EXPECT_TRUE(SeaGridNav::SegmentHitsSolid({0, 0}, {1, 0}, Box({0.5f, -1}, {0.52f, 1})));
  EXPECT_FALSE(SeaGridNav::SegmentHitsSolid({0, 0}, {1, 0}, nullptr));
}

TEST(SeaGridNavLegs, SameDirectionNeedsTwoRealVectorsPointingAlike) {
  EXPECT_TRUE(SeaGridNav::IsSameDirection({1, 1}, {3, 3}));
  EXPECT_FALSE(SeaGridNav::IsSameDirection({1, 1}, {1, 1.01f}));
  EXPECT_FALSE(SeaGridNav::IsSameDirection({1, 1}, {-1, -1}));
  EXPECT_FALSE(SeaGridNav::IsSameDirection({0, 0}, {1, 1}));
  EXPECT_FALSE(SeaGridNav::IsSameDirection({1e-5f, 0}, {1, 0}));
}

TEST(SeaGridNavLegs, Exact45SplitsIntoTwoLegsOrdersThemByAlignmentAndFailsOnABlockedEnd) {
  struct Case {
    Vec2 to;
    Vec2 align;
    bool alignFirst;
    std::vector<Vec2> want;
  };
  const Case cases[] = {
      {{1, 0}, {0, 1}, true, {{0.5f, 0.5f}, {1, 0}}},
      {{1, 0}, {0, 1}, false, {{0.5f, -0.5f}, {1, 0}}},
      {{1, 0}, {0, 0}, false, {{0.5f, 0.5f}, {1, 0}}},  // no alignment: P first
      {{1, 1}, {0, 1}, true, {{1, 1}}},
      {{0.0005f, 0}, {0, 1}, true, {}},  // closer than a thousandth: nothing to append
  };
  for (const auto& c : cases) {
    std::vector<Vec2> out;
    EXPECT_TRUE(SeaGridNav::TryAppendExact45({0, 0}, c.to, out, nullptr, c.align, c.alignFirst));
    ExpectPoints(out, c.want, "exact 45");
  }
  std::vector<Vec2> out{{9, 9}};
  EXPECT_FALSE(SeaGridNav::TryAppendExact45({0, 0}, {1, 0}, out, Disc({1, 0}, 0.01f), {0, 1}, true));
  EXPECT_EQ(out.size(), 1u) << "nothing is written on failure";
  // The first corner blocked: the other one is used.
  EXPECT_TRUE(SeaGridNav::TryAppendExact45({0, 0}, {1, 0}, out, Disc({0.5f, 0.5f}, 0.1f), {0, 1}, true));
  ExpectPoints(out, {{9, 9}, {0.5f, -0.5f}, {1, 0}}, "other corner");
}

TEST(SeaGridNavLegs, GridPathRunsDiagonallyThenZigzagsToTheExactEnd) {
  std::vector<Vec2> out;
  ASSERT_TRUE(SeaGridNav::BuildGridPath({0, 0}, {3, 1}, nullptr, out, 1));
  const float t = 1.0f / 3.0f;
  ExpectPoints(out,
               {{t, t}, {2 * t, 2 * t}, {1, 1}, {1 + t, 1 + t}, {1 + 2 * t, 1}, {2, 1 + t}, {2 + t, 1}, {2 + 2 * t, 1 + t}, {3, 1}},
               "tightness 1");
  ASSERT_TRUE(SeaGridNav::BuildGridPath({0, 0}, {3, 1}, nullptr, out, 2));
  EXPECT_EQ(out.size(), 3u + 10u) << "ten zigzag steps of 0.2";
  EXPECT_NEAR(out[3].x - out[2].x, 0.2f, kEps);
  EXPECT_EQ(out.back(), Vec2(3, 1));

  // The short form below 0.511: two legs, or a straight segment when both corners are land.
  ASSERT_TRUE(SeaGridNav::BuildGridPath({0, 0}, {0.5f, 0}, nullptr, out, 1));
  ExpectPoints(out, {{0.25f, 0.25f}, {0.5f, 0}}, "short form");
  const PointTest corners = [](Vec2 p) { return std::fabs(p.y) > 0.2f; };
  ASSERT_TRUE(SeaGridNav::BuildGridPath({0, 0}, {0.5f, 0}, corners, out, 1));
  ExpectPoints(out, {{0.5f, 0}}, "straight segment");
  EXPECT_FALSE(SeaGridNav::BuildGridPath({0, 0}, {0.5f, 0}, Box({0.2f, -1}, {0.3f, 1}), out, 1));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(SeaGridNav::BuildGridPath({0, 0}, {3, 1}, Box({1.2f, -1}, {1.4f, 3}), out, 1));
  EXPECT_TRUE(out.empty());
}

TEST(SeaGridNavLegs, LinePathHugsTheStraightLineAndMergesEqualSteps) {
  const float t = 1.0f / 3.0f;
  struct Case {
    Vec2 to;
    std::vector<Vec2> want;
  };
  const Case cases[] = {
      {{2, 0}, {{t, t}, {2 * t, 0}, {1, t}, {4 * t, 0}, {5 * t, t}, {2, 0}}},
      {{2, 2}, {{2, 2}}},
      {{0.00015f, 0}, {{0.00015f, 0}}},
      {{0, 0}, {{0, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<Vec2> out;
    ASSERT_TRUE(SeaGridNav::BuildLinePath({0, 0}, c.to, nullptr, out, 1));
    ExpectPoints(out, c.want, "line path");
  }
  std::vector<Vec2> out;
  EXPECT_FALSE(SeaGridNav::BuildLinePath({0, 0}, {2, 0}, Disc({1, 0.33f}, 0.05f), out, 1));
  EXPECT_TRUE(out.empty());
}

TEST(SeaGridNavLegs, ConnectRefusesATwoLegFormFarFromTheLine) {
  // The staircase and the zigzag stay within 0.37 of the axis; land just beside it blocks them.
  const PointTest nearLine = [](Vec2 p) { return p.x > 0.7f && p.x < 2.3f && std::fabs(p.y) > 0.02f && std::fabs(p.y) < 0.6f; };
  std::vector<Vec2> legs;
  EXPECT_FALSE(SeaGridNav::TryConnect({0, 0}, {3, 0}, nearLine, 1, legs)) << "the corner lies 1.5 from the line";
  EXPECT_TRUE(legs.empty());
  // Closer: the two-leg form is taken when its corner lies within 1 of the line.
  const PointTest nearShort = [](Vec2 p) { return p.x > 0.4f && p.x < 1.4f && std::fabs(p.y) > 0.02f && std::fabs(p.y) < 0.3f; };
  ASSERT_TRUE(SeaGridNav::TryConnect({0, 0}, {1.8f, 0}, nearShort, 1, legs));
  ExpectPoints(legs, {{0.9f, 0.9f}, {1.8f, 0}}, "two legs");
}

TEST(SeaGridNavLegs, SmoothingGallopsToTheFarthestReachablePoint) {
  std::vector<Vec2> chain;
  for (int i = 1; i <= 64; ++i) chain.push_back({0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
  int probes = 0;
  const PointTest counting = [&](Vec2) { return ++probes, false; };
  std::vector<Vec2> out;
  SeaGridNav::SmoothPolyline({0, 0}, chain, counting, 1, out);
  ExpectPoints(out, {{6.4f, 6.4f}}, "one leg to the end");
  // Land between the anchor and the far points of the chain: the smoothing stops at the last
  // point before it and goes on from there, gallop then bisection.
  const PointTest wall = [](Vec2 p) { return p.x > 3.0f && p.x < 3.3f && p.y < 2.0f; };
  std::vector<Vec2> bend{{1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}};
  SeaGridNav::SmoothPolyline({0, 0}, bend, wall, 1, out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), Vec2(5, 1));
  ExpectCleanRoute({0, 0}, out, wall);
  SeaGridNav::SmoothPolyline({0, 0}, {}, nullptr, 1, out);
  EXPECT_TRUE(out.empty());
  // Nothing connects at all: each point is taken as it stands.
  SeaGridNav::SmoothPolyline({0, 0}, {{1, 0}, {2, 0}}, [](Vec2 p) { return p.x > 0.01f; }, 1, out);
  ExpectPoints(out, {{1, 0}, {2, 0}}, "fallback");
}

// --- coarse search ---

const MapBox kBounds{{5, 0, 0}, {10, 10, 0}};

TEST(SeaGridNavCoarse, OpenWaterZigzagsAndTheSameCellGivesOnePoint) {
  std::vector<Vec2> out;
  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0.1f, 0.1f}, {0.2f, -0.1f}, nullptr, kBounds, 1000, out));
  ExpectPoints(out, {{0, 0}}, "same cell");

  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0, 0}, SeaGridNav::NodeToWorld({10, 0}), nullptr, kBounds, 1000, out));
  std::vector<Vec2> want;
  for (int i = 1; i <= 10; ++i) want.push_back(SeaGridNav::NodeToWorld({i, i % 2}));
  ExpectPoints(out, want, "zigzag");
}

TEST(SeaGridNavCoarse, BudgetCountsPopsAndTheRouteBuilderClampsIt) {
  // A wall across the way: the search needs a few hundred pops to go round it.
  const PointTest wall = Box({2.0f, -3.0f}, {2.5f, 3.0f});
  std::vector<Vec2> out;
  int needed = -1;
  for (int budget = 1; budget <= 3000; ++budget) {
    if (SeaGridNav::BuildAStarPath({0, 0}, {5, 0}, wall, kBounds, budget, out)) {
      needed = budget;
      break;
    }
    EXPECT_TRUE(out.empty());
  }
  ASSERT_GT(needed, 10);
  EXPECT_FALSE(SeaGridNav::BuildAStarPath({0, 0}, {5, 0}, wall, kBounds, needed - 1, out)) << "one pop short";
  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0, 0}, {5, 0}, wall, kBounds, needed, out));
  ExpectCleanRoute({0, 0}, out, wall);
  EXPECT_LT(Vec2::Distance(out.back(), SeaGridNav::NodeToWorld({14, 0})), kEps) << "the goal cell's centre";

  struct Clamp {
    int asked, used;
  };
  for (const Clamp c : {Clamp{200, 1000}, Clamp{5000, 1500}, Clamp{1200, 1200}})
    EXPECT_EQ(SeaGridNav::CoarseBudget(c.asked), c.used);
}

TEST(SeaGridNavCoarse, BlockedGoalMovesToTheFirstFreeEvenNodeInScanOrder) {
  // Land round node (10, 0) except node (11, 1) (nearer) and node (9, -1) (first in scan order:
  // x from -r outward, y inner).
  const PointTest land = [](Vec2 p) {
    const GridInt2 n = SeaGridNav::WorldToNode(p);
    if (n == GridInt2{9, -1} || n == GridInt2{11, 1}) return false;
    return std::abs(n.x - 10) <= 1 && std::abs(n.y) <= 1;
  };
  GridInt2 found;
  ASSERT_TRUE(SeaGridNav::TryFindNearestFreeNode({10, 0}, land, -100, 100, -100, 100, found));
  EXPECT_EQ(found, (GridInt2{9, -1}));
  EXPECT_FALSE(SeaGridNav::TryFindNearestFreeNode({10, 0}, [](Vec2) { return true; }, -100, 100, -100, 100, found));
  EXPECT_EQ(found, (GridInt2{10, 0})) << "none: the node itself";
  // A diagonal step squeezed between two blocked orthogonal nodes is refused; a blocked
  // midpoint refuses a step between free nodes.
  std::vector<Vec2> out;
  const PointTest squeeze = [](Vec2 p) {
    const GridInt2 n = SeaGridNav::WorldToNode(p);
    const bool onNode = Vec2::Distance(p, SeaGridNav::NodeToWorld(n)) < 1e-3f;
    return onNode && ((n == GridInt2{1, 0}) || (n == GridInt2{0, 1}));
  };
  const MapBox tiny{{0.365f, 0.365f, 0}, {0.0f, 0.0f, 0}};  // nodes -2 .. 3
  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0, 0}, SeaGridNav::NodeToWorld({2, 2}), squeeze, tiny, 1000, out));
  ASSERT_FALSE(out.empty());
  EXPECT_GT(Vec2::Distance(out.front(), SeaGridNav::NodeToWorld({1, 1})), 0.1f) << "not through the squeeze";
  const PointTest midpoint = Disc(SeaGridNav::NodeToWorld({1, 1}) * 0.5f, 0.01f);
  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0, 0}, SeaGridNav::NodeToWorld({2, 2}), midpoint, tiny, 1000, out));
  EXPECT_GT(out.size(), 1u) << "the direct diagonal's midpoint is land";
  // Start and goal outside the bounds are clamped to the nodes two beyond the corners.
  ASSERT_TRUE(SeaGridNav::BuildAStarPath({0, 0}, {50, 50}, nullptr, tiny, 1000, out));
  EXPECT_EQ(SeaGridNav::WorldToNode(out.back()), (GridInt2{3, 3}));
}

// --- route builder ---

SeaGridNav::RouteRequest Request(Vec2 from, Vec2 to, PointTest land) {
  SeaGridNav::RouteRequest q;
  q.fromWorld = from;
  q.destination = to;
  q.isBlocked = std::move(land);
  q.searchBounds = {{10, 10, 0}, {12, 12, 0}};
  return q;
}

TEST(SeaGridNavRoute, ClearStartTakesTheDirectShapesAndEndsExactly) {
  std::vector<Vec2> out, want;
  ASSERT_TRUE(SeaGridNav::BuildRoute(Request({0, 0}, {3, 1}, nullptr), out));
  ASSERT_TRUE(SeaGridNav::BuildGridPath({0, 0}, {3, 1}, nullptr, want, 1));
  ExpectPoints(out, want, "grid path");
  // The segment test fails for player ships: the staircase instead.
  const PointTest rock = Disc({1.5f, 0.5f}, 0.1f);
  ASSERT_TRUE(SeaGridNav::BuildRoute(Request({0, 0}, {3, 1}, rock), out));
  ASSERT_TRUE(SeaGridNav::BuildLinePath({0, 0}, {3, 1}, rock, want, 1));
  ExpectPoints(out, want, "line path");
  EXPECT_FALSE(SeaGridNav::BuildRoute(Request({0, 0}, {0.0005f, 0}, nullptr), out)) << "no way to go";
  EXPECT_TRUE(out.empty());
}

TEST(SeaGridNavRoute, StartInLandEscapesAlongFreeDiagonalsNotBehindSolidLand) {
  // The ship's centre is within land's reach (isBlocked) near a thin solid spit to its north-east.
  const PointTest blocked = Disc({0, 0}, 0.8f);
  const PointTest solid = Box({0.1f, 0.1f}, {0.4f, 0.4f});
  std::vector<Vec2> cands;
  SeaGridNav::CollectFreeDiagonalCandidates({0, 0}, blocked, cands, 4, 8, solid);
  const float k = 0.73f;  // the first free ring: 0.365 * 2
  ExpectPoints(cands, {{k, -k}, {-k, k}, {-k, -k}, {1.095f, -1.095f}}, "candidates");
  auto q = Request({0, 0}, {5, -5}, blocked);
  q.isSolid = solid;
  std::vector<Vec2> out;
  ASSERT_TRUE(SeaGridNav::BuildRoute(q, out));
  EXPECT_LT(Vec2::Distance(out.front(), {k, -k}), kEps) << "the route starts at the escape point";
  EXPECT_EQ(out.back(), Vec2(5, -5));
  Vec2 free;
  EXPECT_TRUE(SeaGridNav::TryFindNearestFreeDiagonal({0, 0}, blocked, free, 8));
  EXPECT_LT(Vec2::Distance(free, {k, k}), kEps) << "without the solid test the first diagonal";
  EXPECT_FALSE(SeaGridNav::TryFindNearestFreeDiagonal({0, 0}, Disc({0, 0}, 20), free, 8));
  EXPECT_EQ(free, Vec2(0, 0));
}

TEST(SeaGridNavRoute, DestinationInLandIsClampedToTheFirstFreeRingPoint) {
  const PointTest rock = Disc({5, 0}, 0.5f);
  Vec2 free;
  ASSERT_TRUE(SeaGridNav::TryFindNearestFreeWorld({5, 0}, rock, free, 8));
  EXPECT_NEAR(free.x, 5.73f, kEps) << "radius 0.73, angle 0 first";
  EXPECT_NEAR(free.y, 0, kEps);
  EXPECT_FALSE(SeaGridNav::TryFindNearestFreeWorld({5, 0}, Disc({5, 0}, 7.7f), free, 8)) << "the last ring is 7.665";
  EXPECT_EQ(free, Vec2(5, 0));
  EXPECT_TRUE(SeaGridNav::TryFindNearestFreeWorld({5, 0}, Disc({5, 0}, 7.6f), free, 8));

  std::vector<Vec2> out;
  ASSERT_TRUE(SeaGridNav::BuildRoute(Request({0, 0}, {5, 0}, rock), out));
  EXPECT_LT(Vec2::Distance(out.back(), {5.73f, 0}), 1e-3f);
  ExpectCleanRoute({0, 0}, out, rock);
  auto q = Request({0, 0}, {5, 0}, rock);
  q.clampBlockedDestinationToNearestFree = false;
  q.preferAnyAngle = false;
  ASSERT_TRUE(SeaGridNav::BuildRoute(q, out)) << "still routed towards";
  EXPECT_FALSE(rock(out.back())) << "no final approach into land";
}

TEST(SeaGridNavRoute, FinalApproachReplacesTheLastLegWithoutTurningBackElseExtends) {
  // Replace: the last leg from (2, 2) to (3, 1) becomes a two-leg approach, and (2, 2) merges
  // into the leg before it.
  std::vector<Vec2> path{{1, 1}, {2, 2}, {3, 1}};
  SeaGridNav::AppendFinalApproach(path, {0, 0}, {3.5f, 2.5f}, nullptr);
  ExpectPoints(path, {{1, 1}, {3, 3}, {3.5f, 2.5f}}, "replaced and merged");
  // Close enough: moved onto the target.
  path = {{1, 1}, {2, 0}};
  SeaGridNav::AppendFinalApproach(path, {0, 0}, {2.004f, 0}, nullptr);
  ExpectPoints(path, {{1, 1}, {2.004f, 0}}, "snapped");
  // The replacement would turn back: the route is extended from its last point.
  path = {{1, 1}, {2, 0}};
  SeaGridNav::AppendFinalApproach(path, {0, 0}, {0.5f, 0.5f}, nullptr);
  ExpectPoints(path, {{1, 1}, {2, 0}, {1.5f, -0.5f}, {0.5f, 0.5f}}, "extended");
  // Empty path: the two legs from the ship.
  path.clear();
  SeaGridNav::AppendFinalApproach(path, {0, 0}, {1, 0}, nullptr);
  ExpectPoints(path, {{0.5f, 0.5f}, {1, 0}}, "from the ship");
  // Neither attempt works: the route stays as it was.
  path = {{1, 1}, {2, 0}};
  SeaGridNav::AppendFinalApproach(path, {0, 0}, {3, 0}, Disc({3, 0}, 0.1f));
  ExpectPoints(path, {{1, 1}, {2, 0}}, "unchanged");
}

TEST(SeaGridNavRoute, ComputerShipsNeverTakeTheIslandRouteAndWithoutAGridStopAtTheCoarseSearch) {
  int gridRequests = 0;
  const PointTest wall = Box({2.0f, -30.0f}, {2.5f, 30.0f});  // too long for the coarse budget
  auto q = Request({0, 0}, {5, 0}, wall);
  q.preferAnyAngle = false;
  q.searchBounds = {{0, 0, 0}, {40, 40, 0}};
  q.fineGrid = [&] {
    ++gridRequests;
    return std::shared_ptr<SeaNavGrid>();
  };
  std::vector<Vec2> out;
  EXPECT_FALSE(SeaGridNav::BuildRoute(q, out));
  EXPECT_EQ(gridRequests, 1) << "asked once, only for the fine search";
  q.fineGrid = nullptr;
  EXPECT_FALSE(SeaGridNav::BuildRoute(q, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tdw
