// The computer ship's cruise on the server: patrol points keep their distance and stay off
// land, a ship walled in by islands falls back to nearby water, a shot or a hit stops the
// ship for the pause, and an awake ship sails legs on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "NpcRig.h"
#include "game/maps/MapBox.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcPatrolController.h"
#include "physics/BoxCollider2D.h"
#include "physics/PhysicsScene.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::NpcRig;
using test::Part;

class NpcPatrol : public ::testing::Test {
 protected:
  NpcPatrol() {
    npc = rig.MakeNpc("Cruiser", 5000, 0);
    patrol = Part<NpcPatrolController>(npc->Owner());
  }
  engine::Vec3 Pos() { return npc->Owner()->transform().position(); }
  static float Dist(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // Land boxes framing the ship: open water only within 10 of it on each axis.
  void WallIn() {
    engine::World::Scope s(rig.w.world());
    auto& layers = physics::PhysicsScene::Of(rig.w.world()).layers();
    const int island = layers.NameToLayer(WorldBlocker::IslandLayerName);
    ASSERT_GE(island, 0);
    const engine::Vec3 c = Pos();
    struct Box { float x, y, w, h; };
    for (const Box& b : {Box{0, 30, 100, 40}, Box{0, -30, 100, 40}, Box{30, 0, 40, 20}, Box{-30, 0, 40, 20}}) {
      auto* g = rig.w.world().CreateObject("Isle");
      g->layer = island;
      g->AddComponent<physics::BoxCollider2D>()->SetSize({b.w, b.h});
      g->transform().SetPosition({c.x + b.x, c.y + b.y, 0});
    }
  }
  NpcRig rig;
  NpcIdentityOnline* npc = nullptr;
  NpcPatrolController* patrol = nullptr;
};

TEST_F(NpcPatrol, PointsKeepTheirDistanceInsideThePaddedMap) {
  engine::World::Scope s(rig.w.world());
  const MapBox b = patrol->GetMyBounds();
  ASSERT_GT(b.extents.x, patrol->maxDistance);
  for (int i = 0; i < 300; ++i) {
    const engine::Vec3 p = patrol->GetFarTarget();
    const float d = Dist(p, Pos());
    EXPECT_GE(d, patrol->minDistance - 1e-3f);
    EXPECT_LE(d, patrol->maxDistance + 1e-3f);
    EXPECT_EQ(p.z, 0);
    EXPECT_GE(p.x, b.center.x - b.extents.x + patrol->edgePadding);
    EXPECT_LE(p.y, b.center.y + b.extents.y - patrol->edgePadding);
  }
}

TEST_F(NpcPatrol, AShipWalledInByIslandsFallsBackToNearbyWater) {
  WallIn();
  engine::World::Scope s(rig.w.world());
  for (int i = 0; i < 50; ++i) {
    const engine::Vec3 p = patrol->GetFarTarget();
    EXPECT_FALSE(WorldBlocker::IsBlocked({p.x, p.y})) << p.x << "," << p.y;
    EXPECT_LT(Dist(p, Pos()), patrol->minDistance) << "only the fallback finds water here";
  }
}

TEST_F(NpcPatrol, AnAwakeShipSailsLegsAndAShotStopsItForThePause) {
  CombatShip a = rig.MakeShip(301);
  const engine::Vec3 pa = rig.Place(a, {0, 0});
  auto* mover = Part<ShipMovement>(npc->Owner());
  {
    // Out of its guns' reach, so that no shot pauses it, and near enough to be awake. Moved
    // through its mover, which otherwise puts it back where it was spawned.
    engine::World::Scope s(rig.w.world());
    const engine::Vec2 open = WorldBlocker::GetNearestWater({pa.x - 30, pa.y});
    mover->ServerClearTargetPosition({open.x, open.y, 0});
  }
  EXPECT_TRUE(mover->isNpc);
  EXPECT_FALSE(mover->acceptPlayerInput);
  rig.w.StepSeconds(6, 0.05);
  EXPECT_GE(patrol->serverLegsStarted, 1);

  // The gun fires from 12: the ship stops and stays put for attackCooldown + 0.5 s.
  auto* gun = Part<NpcCombatController>(npc->Owner());
  {
    engine::World::Scope s(rig.w.world());
    const engine::Vec3 p = Pos();
    a.go->transform().SetPosition({p.x + 12, p.y, 0});
    gun->currentTarget.Reset();
    gun->nextAttackTime = 0;
    mover->MoveToWorld({p.x - 20, p.y, 0});
    const double start = NetworkTimeNow();
    gun->Tick();
    EXPECT_NEAR(patrol->pauseUntilTime, start + 3.5, 0.01);
    EXPECT_FALSE(mover->IsMoving());
  }
  const int legs = patrol->serverLegsStarted;
  rig.w.StepSeconds(3.0, 0.05);
  EXPECT_EQ(patrol->serverLegsStarted, legs) << "no leg while paused";

  // A switched-off patrol is not paused.
  engine::World::Scope s(rig.w.world());
  patrol->SetEnabled(false);
  patrol->pauseUntilTime = 0;
  patrol->ServerPausePatrol(5);
  EXPECT_EQ(patrol->pauseUntilTime, 0);
}

}  // namespace
}  // namespace tdw
