// With the lattice switched off in the server world, ships sail square-grid routes round the
// authored islands; with it on, none of that engine runs.
#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MovementRig.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {
namespace {

using engine::Vec2;

// No corner on land and no sample of a leg inside land (the point test).
void ExpectRouteOffLand(engine::World& server, Vec2 from, const std::vector<Vec2>& route) {
  engine::World::Scope s(server);
  Vec2 prev = from;
  for (const Vec2 p : route) {
    EXPECT_FALSE(WorldBlocker::IsBlocked(p)) << p.x << "," << p.y;
    const int n = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(prev, p) / 0.05f)));
    for (int k = 1; k <= n; ++k) {
      const Vec2 q = prev + (p - prev) * (static_cast<float>(k) / static_cast<float>(n));
      ASSERT_FALSE(WorldBlocker::IsBlocked(q)) << "leg " << prev.x << "," << prev.y << " -> " << p.x << "," << p.y;
    }
    const Vec2 d = p - prev;
    if (d.Magnitude() > 0.01f) {
      EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 2e-3f) << "a 45-degree leg";
    }
    prev = p;
  }
}

TEST(SeaGridRouteWorld, ShipsSailSquareGridRoutesRoundIslandsWhileTheLatticeIsOff) {
  test::MovementRig rig;
  // Map 1/1 has an island between x 20 and 33 at this height.
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {10, 54}));
  const Vec2 goal = rig.OnMap(1, 1, {42.1f, 54.3f});
  rig.Teleport(start);
  rig.Step(2);
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(WorldBlocker::IsBlocked(rig.OnMap(1, 1, {27, 54}))) << "the island lies across the line";
  }
  IsoSeaGrid::SetEnabled(*rig.server, false);
  rig.Move(goal, 1);
  for (int i = 0; i < 10 && !rig.SM().DebugHasWaypoint(); ++i) rig.Step(1);
  std::vector<Vec2> route;
  rig.SM().pathFollower.CopyRemaining(route);
  ASSERT_GT(route.size(), 2u) << "round the island";
  EXPECT_EQ(route.back(), goal) << "ends exactly at the click";
  ExpectRouteOffLand(*rig.server, start, route);
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(*rig.server), 1) << "the map's fine grid, built on first need";
  EXPECT_EQ(rig.CM().clientRoutesReceived, 0) << "square-grid routes are not sent to the owner";
  for (int i = 0; i < 1500 && rig.SM().DebugHasWaypoint(); ++i) {
    rig.Step(1);
    engine::World::Scope s(*rig.server);
    ASSERT_FALSE(WorldBlocker::IsBlocked(rig.SM().ServerBasePos())) << "the ship never sails onto land";
  }
  EXPECT_LT(Vec2::Distance(rig.SM().ServerBasePos(), goal), 1e-3f);

  // A computer ship on the same map routes too, without the island route, round the same land.
  {
    engine::World::Scope s(*rig.server);
    auto* npc = rig.S().SpawnPrefab("Npc")->GetComponent<ShipMovement>();
    npc->basePos = start;
    npc->ApplyPosition(start);
    npc->MoveToWorld({goal.x + 0.4f, goal.y, 0});
    std::vector<Vec2> npcRoute;
    npc->pathFollower.CopyRemaining(npcRoute);
    ASSERT_FALSE(npcRoute.empty());
    EXPECT_LT(Vec2::Distance(npcRoute.back(), goal + Vec2{0.4f, 0}), 1e-3f);
    ExpectRouteOffLand(*rig.server, start, npcRoute);
  }
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(*rig.server), 1) << "both ships share the map's grid";

  // The lattice on again: lattice routes, no fine grid asked for.
  IsoSeaGrid::SetEnabled(*rig.server, true);
  SeaNavGrid::ClearCache(*rig.server);
  const int builds = SeaNavGrid::RuntimeBuilds(*rig.server);
  rig.Teleport(IsoSeaGrid::Snap(start));
  rig.Step(2);
  rig.Move(rig.OnMap(1, 1, {42, 54}), 2);
  rig.Step(2);
  EXPECT_EQ(SeaNavGrid::RuntimeBuilds(*rig.server), builds);
  EXPECT_TRUE(rig.server->Service<SeaNavGridCache>().cache.empty());
  EXPECT_GT(rig.CM().clientRoutesReceived, 0) << "the lattice answers the owner";
  rig.SM().pathFollower.CopyRemaining(route);
  ASSERT_FALSE(route.empty());
  for (const Vec2 p : route) EXPECT_TRUE(IsoSeaGrid::IsOnNode(p));
}

}  // namespace
}  // namespace tdw
