// Remote smoothing on synthetic server position streams.
#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/InterestRig.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/ShipVisualFixture.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerStatsOnline.h"

using namespace tdw;
using engine::Vec2;

namespace {
constexpr float kDt = 0.02f;

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(ShipRemoteFollower, ALegAlongOneDiagonalAppendsItsEndOnly) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  ship.follower->OnServerPos({0, 0});
  ship.follower->OnServerPos({0.5f, 0.5f});
  ASSERT_EQ(ship.follower->trail.size(), 1u);
  ExpectNear(ship.follower->trail[0], {0.5f, 0.5f});
  // A position within 1e-5 of the last one is no leg at all.
  ship.follower->OnServerPos({0.5f, 0.500001f});
  EXPECT_EQ(ship.follower->trail.size(), 1u);
}

TEST(ShipRemoteFollower, AStepAcrossBothDiagonalsGetsTheCornerThatKeepsTheHeading) {
  struct Case {
    const char* name;
    Vec2 previousLeg;
    Vec2 corner;
  } cases[] = {
      {"north-east", IsoSeaGrid::DirE1, {0.25f, 0.25f}},
      {"zero", {0, 0}, {0.25f, 0.25f}},
      {"south-east", IsoSeaGrid::DirE2, {0.25f, -0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    test::HullSprites s;
    auto ship = test::MakeVisualShip(w, s);
    auto& f = *ship.follower;
    f.OnServerPos({0, 0});
    f.visualDir = c.previousLeg;  // with an empty trail the previous leg is the facing
    f.OnServerPos({0.5f, 0});
    ASSERT_EQ(f.trail.size(), 2u);
    ExpectNear(f.trail[0], c.corner);
    ExpectNear(f.trail[1], {0.5f, 0});
  }
}

// Positions a tenth of a second apart may each lie just past a corner of a zigzag: the corner
// between them is the node both legs lie on, not the node just behind the first position.
TEST(ShipRemoteFollower, BetweenTwoPositionsJustPastCornersTheCornerIsTheNodeOnBothLegs) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  auto& f = *ship.follower;
  const Vec2 a = IsoSeaGrid::DirE1 * 0.015f;                                 // just past (0, 0)
  const Vec2 b = Vec2{0.25f, 0.25f} + IsoSeaGrid::DirE2 * 0.0125f;          // just past (0.25, 0.25)
  f.OnServerPos(a);
  f.visualDir = IsoSeaGrid::DirE2;  // it came into (0, 0) along the other diagonal
  f.OnServerPos(b);
  ASSERT_EQ(f.trail.size(), 2u);
  ExpectNear(f.trail[0], {0.25f, 0.25f});
  ExpectNear(f.trail[1], b);
}

// From a point off the lattice on a leg of the heading, with no single corner to the target,
// the follower goes on to the next node of the heading (one leg ahead, however long the
// step) and turns there.
TEST(ShipRemoteFollower, WithoutOneCornerTheTrailGoesOnOneLegOfTheHeading) {
  struct Case {
    const char* name;
    Vec2 target;
    Vec2 first, second;
  } cases[] = {
      {"south-east turn", {0.55f, 0.05f}, {0.25f, 0.25f}, {0.5f, 0}},
      {"north-west turn", {-0.3f, 0.2f}, {0.25f, 0.25f}, {0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    test::HullSprites s;
    auto ship = test::MakeVisualShip(w, s);
    auto& f = *ship.follower;
    f.OnServerPos({0.1f, 0.1f});
    f.visualDir = IsoSeaGrid::DirE1;
    f.OnServerPos(c.target);
    ASSERT_EQ(f.trail.size(), 3u);
    ExpectNear(f.trail[0], c.first);
    ExpectNear(f.trail[1], c.second);
    ExpectNear(f.trail[2], c.target);
  }
}

// Computer ships come without a follower: the client gives one to every ship it does not own.
TEST(ShipRemoteFollower, TheClientAddsOneToAShipThatLacksIt) {
  test::InterestRig rig(2);
  ASSERT_TRUE(rig.Ship(0) && rig.Ship(1));
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  rig.Place(rig.Ship(1), 3, 1, 35, 170);
  auto* npc = rig.Spawn("MapNpcShip", 3, 1, 40, 170);
  rig.StepSeconds(0.6);
  EXPECT_EQ(npc->GetComponent<ShipRemoteFollower>(), nullptr) << "none on the server";
  auto* copy = rig.C(0).FindSpawned(test::InterestRig::NetId(npc));
  ASSERT_NE(copy, nullptr);
  auto followers = copy->Owner()->GetComponents<ShipRemoteFollower>();
  ASSERT_EQ(followers.size(), 1u);
  EXPECT_TRUE(followers[0]->Follows());
  rig.Place(npc, 3, 1, 41, 170);
  rig.StepSeconds(0.3);
  ASSERT_TRUE(followers[0]->hasServer) << "the mover hands it the server positions";
  ExpectNear(followers[0]->lastServer, {41, 170});
  // The player template brings its own: another player's ship keeps exactly that one.
  auto* other = rig.C(0).FindSpawned(rig.ShipId(1));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Owner()->GetComponents<ShipRemoteFollower>().size(), 1u);
}

TEST(ShipRemoteFollower, AFarServerPositionClearsTheTrailAndJumps) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  auto& f = *ship.follower;
  f.OnServerPos({0, 0});
  f.OnServerPos({0.25f, 0.25f});
  f.OnServerPos({0.5f, 0.5f});
  ASSERT_FALSE(f.trail.empty());
  f.OnServerPos({0.5f + 2.5f, 0.5f});
  EXPECT_TRUE(f.trail.empty());
  ExpectNear(f.pos, {3, 0.5f});
  ExpectNear(ship.go->transform().position().xy(), {3, 0.5f});
  // 1.9 units on is an ordinary leg again.
  f.OnServerPos({3 + 0.95f, 0.5f + 0.95f});
  EXPECT_EQ(f.trail.size(), 1u);
}

TEST(ShipRemoteFollower, AServerPositionThatIsNoPointIsPassedOver) {
  const float nan = std::nanf(""), inf = INFINITY;
  const Vec2 bad[] = {{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}};
  for (const Vec2 b : bad) {
    SCOPED_TRACE(testing::Message() << b.x << "," << b.y);
    engine::World w;
    test::HullSprites s;
    auto ship = test::MakeVisualShip(w, s);
    auto& f = *ship.follower;
    f.OnServerPos({0, 0});
    f.OnServerPos(b);
    f.OnServerPos(b);
    ExpectNear(f.lastServer, {0, 0});
    f.OnServerPos({0.5f, 0.5f});
    ASSERT_EQ(f.trail.size(), 1u);
    ExpectNear(f.trail[0], {0.5f, 0.5f});
    ExpectNear(f.pos, {0, 0});
  }
}

TEST(ShipRemoteFollower, TargetRateFollowsTheBufferedTrail) {
  struct Case {
    bool moving;
    float bufferedSeconds;
    float rate;
  } cases[] = {
      {true, 0, 0.8f},     {true, 0.06f, 0.9f}, {true, 0.12f, 1},  {true, 0.24f, 1.2f}, {true, 0.5f, 1.2f},
      {true, 0.62f, 1.2f}, {true, 0.63f, 1.5f}, {true, 2, 1.5f},   {false, 0, 1},       {false, 2, 1},
  };
  for (float v : {0.0834f, 1.0f, 3.5f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "speed " << v << ", " << c.bufferedSeconds << " s buffered");
      EXPECT_NEAR(ShipRemoteFollower::TargetRate(c.moving, c.bufferedSeconds * v, v, 0.12f), c.rate, 1e-4f);
    }
  }
}

// Positions every frame, or every fifth (a tenth of a second): the follower sails steadily
// about its lag behind the server and sails the trail out when the server stops.
TEST(ShipRemoteFollower, SailsBehindTheServerAndSailsOutTheTrailWhenItStops) {
  for (int every : {1, 5}) {
    SCOPED_TRACE(testing::Message() << "a position every " << every << " frames");
    engine::World w;
    test::HullSprites s;
    auto ship = test::MakeVisualShip(w, s);
    auto& f = *ship.follower;
    const float v = ship.mover->GetCurrentMoveSpeed();
    ASSERT_GT(v, 0.5f);
    ship.sync->isMoving = true;
    Vec2 server{0, 0};
    w.Step(kDt);
    float lastRate = f.rate;
    float slowest = 1e9f, fastest = 0, lagSum = 0;
    int settled = 0;
    for (int i = 0; i < 150; ++i) {
      server += IsoSeaGrid::DirE1 * (v * kDt);
      if (i % every == 0) ship.mover->basePos = server;
      const Vec2 before = f.pos;
      w.Step(kDt);
      EXPECT_LE(std::fabs(f.rate - lastRate), 3 * kDt + 1e-5f);  // the rate eases, never jumps
      lastRate = f.rate;
      if (i >= 75) {
        const float step = Vec2::Distance(before, f.pos) / (v * kDt);
        slowest = std::min(slowest, step);
        fastest = std::max(fastest, step);
        lagSum += Vec2::Distance(f.pos, server);
        ++settled;
      }
    }
    // Settled: about its lag behind the server, sailing every frame near the speed.
    EXPECT_NEAR(f.arrivalGap, static_cast<float>(every) * kDt, 0.1f * kDt);
    EXPECT_NEAR(lagSum / static_cast<float>(settled), f.LagSeconds() * v, 0.04f * v);
    EXPECT_GT(slowest, 0.85f) << "no stall between two positions";
    EXPECT_LT(fastest, 1.15f);
    Vec2 dir;
    ASSERT_TRUE(f.TryGetVisualDir(dir));
    ExpectNear(dir, IsoSeaGrid::DirE1, 1e-3f);
    EXPECT_EQ(ship.sprite->sr()->sprite, s.tr);
    // The server stops: the whole trail is sailed out and the ship stands where the server does.
    ship.mover->basePos = server;
    ship.sync->isMoving = false;
    for (int i = 0; i < 50; ++i) w.Step(kDt);
    EXPECT_TRUE(f.trail.empty());
    EXPECT_EQ(f.pos, server);
    EXPECT_NEAR(f.rate, 1, 1e-5f);
    ExpectNear(ship.go->transform().position().xy(), server);
  }
}

TEST(ShipRemoteFollower, TurningInPlaceTakesTheSynchronisedFacing) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  w.Step(kDt);
  ship.sync->dir = Vec2{-1, 1};
  w.Step(kDt);
  Vec2 dir;
  ASSERT_TRUE(ship.follower->TryGetVisualDir(dir));
  ExpectNear(dir, Vec2{-1, 1}.Normalized());
  EXPECT_EQ(ship.sprite->sr()->sprite, s.tl);
}

TEST(ShipRemoteFollower, ASmokedShipSitsOnTheServerPositionEveryFrame) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  // The items tell the hit points whether the ship is smoked, as the module list has them do.
  GameModules::ListenToPlayerShips(w);
  auto* stats = ship.go->AddComponent<PlayerStatsOnline>();
  ship.sync->isMoving = true;
  Vec2 server{0, 0};
  for (int i = 0; i < 20; ++i) {
    server += IsoSeaGrid::DirE1 * 0.07f;
    ship.mover->basePos = server;
    w.Step(kDt);
  }
  ASSERT_GT(Vec2::Distance(ship.follower->pos, server), 0.05f);
  stats->smokeEndTime = 1e9;
  for (int i = 0; i < 5; ++i) {
    server += IsoSeaGrid::DirE2 * 0.07f;
    ship.mover->basePos = server;
    w.Step(kDt);
    EXPECT_EQ(ship.follower->pos, server);
    EXPECT_TRUE(ship.follower->trail.empty());
    ExpectNear(ship.go->transform().position().xy(), server, 1e-6f);
  }
}

TEST(ShipRemoteFollower, LegacyModeReckonsAlongTheFacingAndPullsTowardsTheServer) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  ShipRemoteFollower::SetUseLegacy(w, true);
  auto& f = *ship.follower;
  const float v = ship.mover->GetCurrentMoveSpeed();
  ship.sync->isMoving = true;
  ship.sync->dir = Vec2{1, 0};
  // Server keeps pace: the ship reckons v x dt along the facing, inside the dead zone.
  ship.mover->basePos = Vec2{v * kDt, 0};
  w.Step(kDt);
  ExpectNear(f.pos, {v * kDt, 0});
  Vec2 dir;
  EXPECT_FALSE(f.TryGetVisualDir(dir));  // the sprite facing reads the synchronised state
  EXPECT_EQ(ship.sprite->sr()->sprite, s.br);
  // One unit off (past the dead zone of 0.25): pulled by dt x speed x 1.5.
  ship.sync->isMoving = false;
  const Vec2 start = f.pos;
  ship.mover->basePos = start + Vec2{0, 1};
  w.Step(kDt);
  ExpectNear(f.pos, start + Vec2{0, kDt * v * 1.5f});
  // Within the dead zone nothing pulls.
  f.pos = start;
  ship.mover->basePos = start + Vec2{0, 0.2f};
  w.Step(kDt);
  ExpectNear(f.pos, start);
  // More than 2 off: a jump.
  ship.mover->basePos = start + Vec2{2.5f, 0};
  w.Step(kDt);
  ExpectNear(f.pos, start + Vec2{2.5f, 0});
  ExpectNear(ship.go->transform().position().xy(), f.pos);
}
