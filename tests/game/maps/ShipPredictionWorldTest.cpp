// The own ship's prediction against a real server over the in-memory transport with
// latency, and the determinism of the client's and the server's lattice routes on the
// authored maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Random.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/PredictionRig.h"
#include "game/maps/WorldBlocker.h"

using namespace tdw;
using engine::Vec2;

namespace {

int FindPoint(const std::vector<Vec2>& route, Vec2 p) {
  for (size_t i = 0; i < route.size(); ++i)
    if (Vec2::Distance(route[i], p) < 1e-4f) return static_cast<int>(i);
  return -1;
}

// Server and owner; a second client observes the owner's ship (its smoothing is tested
// with the remote follower).
struct OwnShipWorld : testing::Test {
  test::PredictionRig rig{2, 0.05};
  float largestStep = 0;
  int framesWatched = 0;
  Vec2 last;
  // Steps every world and records the largest frame-to-frame move of the owner's ship.
  void Watch(int frames) {
    rig.Step(frames, [&] {
      const Vec2 now = rig.Shown();
      largestStep = std::max(largestStep, Vec2::Distance(now, last));
      last = now;
      ++framesWatched;
    });
  }
  template <class F> bool WatchUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Watch(1);
    }
    return done();
  }
  float FrameTravel() { return rig.CM().GetCurrentMoveSpeed() * static_cast<float>(rig.dt); }
};

TEST_F(OwnShipWorld, LocalRoutesHandOverToTheServersWithoutAJump) {
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(start);
  last = rig.Shown();
  ASSERT_EQ(last, start);
  auto& P = rig.P();
  auto& M = rig.CM();

  // 1. Idle click on open water: the local route starts at once from the ship's position.
  ShipPredictionShared& shared = ShipLocalPrediction::Shared(rig.client());
  const int confirmed = shared.DebugRouteConfirmed;
  const int replies = M.clientRoutesReceived;
  const Vec2 goalA = rig.OnMap(1, 1, {66.3f, 73.1f});
  ASSERT_TRUE(rig.Send(goalA));
  EXPECT_EQ(rig.CI().clientLastAnchor, start) << "an idle ship anchors at its position";
  ASSERT_EQ(P.routeNext, 1);
  ASSERT_TRUE(P.awaitingServerRoute);
  EXPECT_EQ(P.route.front(), start);
  const std::vector<Vec2> localA = P.route;
  Watch(1);
  EXPECT_EQ(P.DebugMode, "route-local");
  EXPECT_GT(Vec2::Distance(rig.Shown(), start), 0.5f * FrameTravel()) << "moves in the click's own frame";
  ASSERT_TRUE(WatchUntil([&] { return M.clientRoutesReceived > replies; }, 100));
  EXPECT_EQ(shared.DebugRouteConfirmed, confirmed + 1) << "the server's route continued the local one";
  EXPECT_FALSE(P.awaitingServerRoute);
  ASSERT_GE(M.clientRoute.size(), 2u);
  EXPECT_EQ(std::vector<Vec2>(M.clientRoute.begin() + 1, M.clientRoute.end()),
            std::vector<Vec2>(localA.begin() + 1, localA.end()))
      << "same corners on both sides";
  Watch(15);
  EXPECT_EQ(P.DebugMode, "route");
  EXPECT_GT(P.DebugLead, 0) << "the prediction runs ahead of the server";

  // 2. A click while sailing starts from the turn node and anchors there; the server's
  // commit prefix reaches that node.
  const Vec2 goalB = rig.Shown() + Vec2{-4.2f, 3.6f};
  const int replies2 = M.clientRoutesReceived;
  const Vec2 shownAtClick = rig.Shown();
  ASSERT_TRUE(rig.Send(goalB));
  const Vec2 turn = rig.CI().clientLastAnchor;
  EXPECT_TRUE(IsoSeaGrid::IsOnNode(turn));
  EXPECT_NE(turn, shownAtClick);
  EXPECT_LE(Vec2::Distance(turn, shownAtClick), IsoSeaGrid::LegLength() + 1e-4f) << "the next node ahead";
  ASSERT_TRUE(P.awaitingServerRoute);
  EXPECT_EQ(P.route.front(), shownAtClick);
  const int turnInLocal = FindPoint(P.route, turn);
  ASSERT_GE(turnInLocal, 1);
  const std::vector<Vec2> localB(P.route.begin() + turnInLocal, P.route.end());
  ASSERT_TRUE(WatchUntil([&] { return M.clientRoutesReceived > replies2; }, 100));
  const int turnInServer = FindPoint(M.clientRoute, turn);
  ASSERT_GE(turnInServer, 1) << "the server's route passes the anchor node";
  EXPECT_EQ(std::vector<Vec2>(M.clientRoute.begin() + turnInServer, M.clientRoute.end()), localB);
  EXPECT_EQ(shared.DebugRouteConfirmed, confirmed + 2);
  const ShipPredictionShared& observer = ShipLocalPrediction::Shared(rig.client(1));
  EXPECT_EQ(observer.DebugRouteConfirmed + observer.DebugRouteChanged, 0) << "the observer's world counted nothing";
  Watch(20);

  // 3. A goal beyond the client's search budget: the prediction holds at its next node
  // until the server's (longer) search answers, then sails on.
  Vec2 far;
  {
    engine::World::Scope s(rig.client());
    auto& field = IsoSeaGrid::GetField(rig.client(), M.GetMyMapBounds(), M.PathGridRadius(), M.PathGridMask());
    bool found = false;
    for (Vec2 rel : {Vec2{128, 8}, Vec2{128, 128}, Vec2{4, 128}, Vec2{4, 4}, Vec2{128, 75}, Vec2{4, 75}, Vec2{66, 128},
                     Vec2{66, 4}}) {
      std::vector<Vec2> out;
      bool reached = true;
      far = rig.OnMap(1, 1, rel);
      if (WorldBlocker::IsBlocked(far)) continue;
      IsoSeaGrid::BuildRoute(field, P.predictedPos, nullptr, far, IsoSeaGrid::ClientBudget, out, reached);
      if (!reached) {
        found = true;
        break;
      }
    }
    ASSERT_TRUE(found) << "the setup needs a goal the client's search cannot reach";
  }
  const int replies3 = M.clientRoutesReceived;
  ASSERT_TRUE(rig.Send(far));
  EXPECT_FALSE(P.awaitingServerRoute) << "no local route";
  ASSERT_TRUE(P.holdActive);
  const float holdS = P.holdS;
  const Vec2 holdPoint = P.PointAt(holdS);
  EXPECT_TRUE(IsoSeaGrid::IsOnNode(holdPoint));
  while (M.clientRoutesReceived == replies3 && framesWatched < 10000) {
    Watch(1);
    if (M.clientRoutesReceived == replies3) {
      EXPECT_LE(P.routeCursor, holdS + 1e-5f) << "held at the next node";
    }
  }
  ASSERT_GT(M.clientRoutesReceived, replies3);
  EXPECT_FALSE(P.holdActive);
  EXPECT_GT(M.clientRoute.size(), 3u);
  Watch(30);
  EXPECT_GT(Vec2::Distance(rig.Shown(), holdPoint), 10 * FrameTravel()) << "the server's route moves it on";

  EXPECT_LE(largestStep, 1.25f * FrameTravel() + 1e-4f) << "the shown position never jumps";
}

// Clicks on the authored maps, each sent from an idle ship: where the client's smaller
// search reaches the goal, its route is the server's, corner for corner.
TEST(OwnShipDeterminism, ClientAndServerBuildTheSameRoutes) {
  test::PredictionRig rig;
  struct Click {
    int map, layer;
    Vec2 from, to;
    bool aroundLand;
  };
  std::vector<Click> clicks;
  engine::Random random(20261227);
  const std::pair<int, int> maps[] = {{1, 1}, {1, 2}, {3, 1}};
  {
    engine::World::Scope s(*rig.server);
    // Across the islands of 1/1, then random clicks on three maps.
    for (auto [from, to] : {std::pair{Vec2{8, 55}, Vec2{50, 55}}, std::pair{Vec2{75, 30}, Vec2{102, 35}},
                            std::pair{Vec2{15, 97}, Vec2{38, 97}}, std::pair{Vec2{110, 100}, Vec2{110, 126}}}) {
      const Vec2 a = rig.OnMap(1, 1, from), b = rig.OnMap(1, 1, to);
      bool land = false;
      for (int k = 1; k < 64; ++k) land = land || WorldBlocker::IsBlocked(Vec2::Lerp(a, b, k / 64.0f));
      EXPECT_TRUE(land) << from.x << "," << from.y;
      clicks.push_back({1, 1, IsoSeaGrid::Snap(a), b, land});
    }
    for (auto [n, l] : maps) {
      int made = 0;
      for (int tries = 0; made < 6 && tries < 500; ++tries) {
        const Vec2 a = rig.OnMap(n, l, {random.Range(4.0f, 128.0f), random.Range(4.0f, 128.0f)});
        const Vec2 dir{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        const Vec2 b = a + dir.Normalized() * random.Range(3.0f, 40.0f);
        // The server refuses clicks on land (the click handler never sends them).
        if (WorldBlocker::IsBlocked(a) || WorldBlocker::IsBlocked(IsoSeaGrid::Snap(a)) || WorldBlocker::IsBlocked(b))
          continue;
        bool land = false;
        for (int k = 1; k < 64; ++k) land = land || WorldBlocker::IsBlocked(Vec2::Lerp(a, b, k / 64.0f));
        clicks.push_back({n, l, IsoSeaGrid::Snap(a), b, land});
        ++made;
      }
    }
  }
  ASSERT_EQ(clicks.size(), 22u);
  int compared = 0, aroundLand = 0;
  for (const Click& c : clicks) {
    rig.PlaceOnMap(c.map, c.layer, c.from);
    rig.Step(12);  // clicks a quarter second apart keep within both sides' rate limits
    auto& M = rig.CM();
    auto& P = rig.P();
    ASSERT_TRUE(P.IsIdleAt(M.basePos)) << c.from.x << "," << c.from.y;
    const int replies = M.clientRoutesReceived;
    const Vec2 startPos = M.basePos;
    ASSERT_TRUE(rig.Send(c.to));
    const bool local = P.awaitingServerRoute;
    const std::vector<Vec2> localRoute = P.route;
    for (int i = 0; i < 50 && M.clientRoutesReceived == replies; ++i) rig.Step(1);
    ASSERT_GT(M.clientRoutesReceived, replies);
    if (!local) continue;
    ++compared;
    if (c.aroundLand) ++aroundLand;
    ASSERT_FALSE(M.clientRoute.empty());
    EXPECT_EQ(M.clientRoute.front(), startPos);
    EXPECT_EQ(std::vector<Vec2>(M.clientRoute.begin() + 1, M.clientRoute.end()),
              std::vector<Vec2>(localRoute.begin() + 1, localRoute.end()))
        << "map " << c.map << "/" << c.layer << " from " << c.from.x << "," << c.from.y << " to " << c.to.x << ","
        << c.to.y;
    // Stop the ship again before the next click.
    {
      engine::World::Scope s(*rig.server);
      rig.SM().ServerForceStopMovement("tıklamalar arası");
    }
  }
  EXPECT_GE(compared, 12) << "most clicks are within the client's reach";
  EXPECT_GE(aroundLand, 3) << "some of them around islands";
}

}  // namespace
