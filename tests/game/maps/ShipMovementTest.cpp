/*
 * Tests the ship mover at two depths. The ShipMovementRules cases build a bare world or call
 * static functions and small value types directly, with no server running. The ShipMovementWorld
 * cases use a MovementRig, which steps a server world and a client world in turn: a test places
 * the ship with Teleport, sends an order from the client with Move, steps both worlds, then
 * compares the server's mover, SM(), with the client's copy, CM(). Commands given straight to a
 * server mover are made inside a Scope of the server world. Each order carries a sequence number
 * that comes back with the route answering it.
 */
#include "game/maps/ShipMovement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MovementRig.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldBlocker.h"
#include "net/NetworkTime.h"

using namespace tdw;
using engine::Vec2;
using engine::Vec3;

namespace {

TEST(ShipMovementRules, SpeedRule) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* m = w.CreateObject("Ship")->AddComponent<ShipMovement>();
  // With nothing set, every factor is neutral and the plain speed is 3.5, the base of each
  // expected number below.
  EXPECT_FLOAT_EQ(m->GetCurrentMoveSpeed(), 3.5f);
  struct Case {
    const char* name;
    std::function<void(ShipMovement&)> set;
    float speed;
  };
  // Slow 0.5 with a general factor of 2 gives 3.5 × 0.5 = 1.75: the smaller of the two counts,
  // where their product would leave 3.5. Trophy 3 is cut to 1.5, skin 0.5 is raised to 1, and hit
  // points 0 become 0.1, so a wrecked ship still creeps. Sail points add 0.005 each, so 35 make
  // 1.175. The damaged castle bonus of 100 adds half, 3.5 × 1.5 × 0.5 = 2.625, and nothing while
  // the hit point factor is still 1.
  const std::vector<Case> cases{
      {"slow caps the general factor", [](ShipMovement& s) { s.slowEffectMultiplier = 0.5f; s.speedMultiplier = 2.0f; }, 1.75f},
      {"trophy at most 1.5", [](ShipMovement& s) { s.trophySpeedMultiplier = 3.0f; }, 5.25f},
      {"skin at least 1", [](ShipMovement& s) { s.skinSpeedMultiplier = 0.5f; }, 3.5f},
      {"hit points at least 0.1", [](ShipMovement& s) { s.hpPenaltyMultiplier = 0.0f; }, 0.35f},
      {"sail points", [](ShipMovement& s) { s.flatSpeedBonus = 35.0f; }, 3.5f * 1.175f},
      {"damaged castle bonus only while damaged", [](ShipMovement& s) { s.castleDamagedSpeedBonus = 100.0f; }, 3.5f},
      {"damaged castle bonus", [](ShipMovement& s) { s.castleDamagedSpeedBonus = 100.0f; s.hpPenaltyMultiplier = 0.5f; }, 3.5f * 1.5f * 0.5f},
  };
  // Each row gets a ship of its own, so a factor set by one row cannot leak into the next.
  for (const Case& c : cases) {
    auto* s = w.CreateObject(c.name)->AddComponent<ShipMovement>();
    c.set(*s);
    EXPECT_NEAR(s->GetCurrentMoveSpeed(), c.speed, 1e-4f) << c.name;
  }
  // The multiplier and the displayed figure are two views of the same bonus: 35 points multiply
  // the speed by 1.175, and the display gives the points back, not the 17.5 percent.
  m->flatSpeedBonus = 35.0f;
  EXPECT_NEAR(m->SpeedBonusMultiplier(), 1.175f, 1e-5f);
  EXPECT_NEAR(m->DisplaySpeedBonus(), 35.0f, 1e-3f);
}

// Every synchronised speed field (and the scale and micro-cell) reaches the speed rule.
TEST(ShipMovementRules, EverySpeedFieldReachesTheRule) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* m = w.CreateObject("Ship")->AddComponent<ShipMovement>();
  struct Case {
    net::SyncVar<float> ShipMovement::*field;
    float ShipSpeedFactors::*value;
  };
  // Each row pairs a synchronised field with its place in the plain factors. A speed field added
  // to the mover is covered here only once it has a row.
  const Case cases[] = {
      {&ShipMovement::speedMultiplier, &ShipSpeedFactors::speedMultiplier},
      {&ShipMovement::timedBuffSpeedMultiplier, &ShipSpeedFactors::timedBuffSpeedMultiplier},
      {&ShipMovement::hpPenaltyMultiplier, &ShipSpeedFactors::hpPenaltyMultiplier},
      {&ShipMovement::trophySpeedMultiplier, &ShipSpeedFactors::trophySpeedMultiplier},
      {&ShipMovement::skinSpeedMultiplier, &ShipSpeedFactors::skinSpeedMultiplier},
      {&ShipMovement::slowEffectMultiplier, &ShipSpeedFactors::slowEffectMultiplier},
      {&ShipMovement::flatSpeedBonus, &ShipSpeedFactors::flatSpeedBonus},
      {&ShipMovement::microCellsPerSecond, &ShipSpeedFactors::microCellsPerSecond},
      {&ShipMovement::castleSpeedBonus, &ShipSpeedFactors::castleSpeedBonus},
      {&ShipMovement::castleDamagedSpeedBonus, &ShipSpeedFactors::castleDamagedSpeedBonus},
      {&ShipMovement::skillSpeedBonus, &ShipSpeedFactors::skillSpeedBonus},
  };
  float v = 1.25f;
  // The fields get 1.75, 2.25 and so on up to 6.75. As each value differs, two fields crossed in
  // the copy would show, and as these are exact in binary, the comparison needs no tolerance.
  for (const Case& c : cases) (m->*c.field) = (v += 0.5f);
  m->sailSpeedBonusScale = 0.0125f;
  m->microCell = 0.75f;
  const ShipSpeedFactors f = m->SpeedFactors();
  // The counter restarts so that the second walk over the table produces the same values in the
  // same order.
  v = 1.25f;
  for (const Case& c : cases) EXPECT_EQ(f.*c.value, v += 0.5f) << "field " << (&c - cases);
  EXPECT_EQ(f.sailSpeedBonusScale, 0.0125f);
  EXPECT_EQ(f.microCell, 0.75f);
  // The mover's speed must be the one computed from these factors, not a second formula that could
  // drift from it.
  EXPECT_EQ(m->GetCurrentMoveSpeed(), f.MoveSpeed());
}

// The one rule on orders, and what of it the tick stops a ship for.
TEST(ShipMovementRules, OrderStatus) {
  struct Case {
    const char* name;
    bool ShipOrderStatus::*flag;
    bool refuses, heldStill;
  };
  // All five flags refuse orders, but the two answers differ for dead and dizzy, which do not
  // count as held still. Code that needs a ship to stand must therefore ask HeldStill, not
  // RefusesOrders.
  const Case cases[] = {
      {"dead", &ShipOrderStatus::dead, true, false},       {"doomed", &ShipOrderStatus::doomed, true, true},
      {"frozen", &ShipOrderStatus::frozen, true, true},    {"dizzy", &ShipOrderStatus::dizzy, true, false},
      {"smoked", &ShipOrderStatus::smoked, true, true},
  };
  EXPECT_FALSE(ShipOrderStatus{}.RefusesOrders());
  EXPECT_FALSE(ShipOrderStatus{}.HeldStill());
  for (const Case& c : cases) {
    ShipOrderStatus s;
    s.*c.flag = true;
    EXPECT_EQ(s.RefusesOrders(), c.refuses) << c.name;
    EXPECT_EQ(s.HeldStill(), c.heldStill) << c.name;
  }
  // The mover reads every status source of its ship.
  engine::World w;
  engine::World::Scope scope(w);
  auto* g = w.CreateObject("Ship");
  auto* m = g->AddComponent<ShipMovement>();
  // Two sources with one flag each: a mover that read only the first component it found would miss
  // either the smoke or the dizziness.
  auto* a = g->AddComponent<test::TestShipStatus>();
  auto* b = g->AddComponent<test::TestShipStatus>();
  EXPECT_FALSE(m->ShipRefusesOrders());
  b->smoked = true;
  a->dizzy = true;
  const ShipOrderStatus s = m->OrderStatus();
  EXPECT_TRUE(s.smoked && s.dizzy && !s.dead && !s.doomed && !s.frozen);
  EXPECT_TRUE(m->ShipRefusesOrders());
}

// Beside a component of 1, the other one is dropped at 0.45 and kept at 0.46, which separates
// straight from diagonal. Diagonals come out as (1, 1), with components of -1, 0 or 1 and not at
// unit length.
TEST(ShipMovementRules, Quantize8) {
  struct Case {
    Vec2 in, out;
  };
  for (const Case& c : std::vector<Case>{{{1, 0.45f}, {1, 0}}, {{1, 0.46f}, {1, 1}}, {{-1, 0.2f}, {-1, 0}},
                                         {{0, -1}, {0, -1}}, {{-0.3f, 1}, {0, 1}}, {{-1, -1}, {-1, -1}}})
    EXPECT_EQ(ShipMovement::Quantize8(c.in), c.out) << c.in.x << "," << c.in.y;
}

// The dead-band of the sailing facing: small turns keep the facing sent, real ones take the new.
TEST(ShipMovementRules, SteadyFacing) {
  // Both angles are derived from the constant, so the first two rows stay inside and outside the
  // dead-band if it is tuned. They turn from 45 degrees (0.785398 radians): by half the band the
  // current vector must come back unchanged, by twice the band the new one is taken.
  const float small = ShipMovement::FacingDeadBand * 0.5f, large = ShipMovement::FacingDeadBand * 2;
  const Vec2 diag = Vec2{1, 1}.Normalized();
  struct Case {
    Vec2 current, next, out;
  };
  for (const Case& c : std::vector<Case>{
           {diag, Vec2{std::cos(0.785398f + small), std::sin(0.785398f + small)}, diag},
           {diag, Vec2{std::cos(0.785398f - large), std::sin(0.785398f - large)},
            Vec2{std::cos(0.785398f - large), std::sin(0.785398f - large)}},
           {{1, 1}, diag, {1, 1}},                // the eight-way facing of a standing ship
           {diag, -diag, -diag},                  // turned about
           {{0, 0}, {0, -1}, {0, -1}},            // nothing to keep
           {{1, 0}, {0.0001f, 1}, {0.0001f, 1}}})  // a corner
    EXPECT_EQ(ShipMovement::SteadyFacing(c.current, c.next), c.out) << c.next.x << "," << c.next.y;
}

// The current target is still part of the remaining path, so both points are copied before the
// first Advance. Advance answers whether a target is left: true on moving to (2, 2), false on
// passing it.
TEST(ShipMovementRules, PathFollower) {
  ShipPathFollower f;
  f.SetPath({{1, 1}, {2, 2}});
  EXPECT_TRUE(f.HasTarget);
  EXPECT_EQ(f.CurrentTarget, Vec2(1, 1));
  std::vector<Vec2> rem;
  f.CopyRemaining(rem);
  EXPECT_EQ(rem, (std::vector<Vec2>{{1, 1}, {2, 2}}));
  EXPECT_TRUE(f.Advance());
  EXPECT_FALSE(f.Advance());
  EXPECT_FALSE(f.HasTarget);
  // The list still holds two points from the earlier copy, so finding it empty shows that
  // CopyRemaining replaces the contents and does not append.
  f.CopyRemaining(rem);
  EXPECT_TRUE(rem.empty());
}

TEST(ShipMovementRules, ServerOperationsOffTheServerOnlyWarn) {
  engine::World w;
  // Capture has to be on before the calls, since the test reads their warnings back from the
  // world's log.
  w.EnableLogCapture(true);
  engine::World::Scope scope(w);
  auto* m = w.CreateObject("Ship")->AddComponent<ShipMovement>();
  // No server runs in this world, so neither call may set a waypoint or move the base position
  // from the origin. The mover's log texts are matched literally below.
  m->MoveToWorld({5, 5, 0});
  m->ForceSetPosition({5, 5, 0});
  EXPECT_FALSE(m->DebugHasWaypoint());
  EXPECT_EQ(m->ServerBasePos(), Vec2(0, 0));
  EXPECT_TRUE(w.LogContains("MoveToWorld: sunucu çalışmıyor"));
  EXPECT_TRUE(w.LogContains("ForceSetPosition: sunucu çalışmıyor"));
}

TEST(ShipMovementWorld, SailsAcrossAMapAndTheClientSeesItAlongTheWay) {
  test::MovementRig rig;
  ASSERT_NE(rig.ServerShip(), nullptr);
  const Vec2 from = rig.OnMap(1, 1, {4, 75});
  const Vec2 to = rig.OnMap(1, 1, {128, 75});
  rig.Teleport(from);
  rig.Step(3);
  // The ship stands on the lattice point nearest to the one asked for, and three steps are enough
  // for the client's copy to have it.
  EXPECT_EQ(rig.CM().basePos.Value(), IsoSeaGrid::Snap(from));
  auto* cv = rig.ClientShip()->GetComponent<ShipNetworkSync>();
  EXPECT_EQ(cv->Dir(), Vec2(0, -1));
  EXPECT_FALSE(cv->IsMoving());

  rig.Move(to, 7);
  rig.Step(2);
  // One order brings one route. It holds at least a start and an end, and it ends on the snapped
  // target, not on the raw point ordered.
  ASSERT_EQ(rig.CM().clientRoutesReceived, 1);
  EXPECT_EQ(rig.CM().clientRouteSeq, 7);
  ASSERT_GE(rig.CM().clientRoute.size(), 2u);
  EXPECT_EQ(rig.CM().clientRoute.back(), IsoSeaGrid::Snap(to));

  float lastX = rig.CM().basePos.Value().x;
  bool sawMoving = false;
  // The facing sent turns only where the route turns, never by the rounding of a leg.
  auto* sv = rig.ServerShip()->GetComponent<ShipNetworkSync>();
  Vec2 facing = sv->Dir();
  int turns = 0;
  // The bound is 70 seconds at 50 steps a second, so a ship that never arrives ends the loop and
  // fails the checks after it.
  for (int i = 0; i < 50 * 70 && rig.SM().DebugHasWaypoint(); ++i) {
    rig.Step(1);
    if (!(sv->Dir() == facing)) {
      ++turns;
      // The signed angle between the two facings, from their cross and dot products. A turn
      // smaller than the dead-band should have kept the old facing, so each change seen must be
      // larger.
      const Vec2 a = facing.Normalized(), b = sv->Dir().Normalized();
      EXPECT_GT(std::fabs(std::atan2(a.x * b.y - a.y * b.x, Vec2::Dot(a, b))), ShipMovement::FacingDeadBand);
      facing = sv->Dir();
    }
    // Looked at once a second. The half unit of slack allows a leg that leads slightly back, as
    // the route follows lattice directions and not a straight line.
    if (i % 50 == 0) {
      EXPECT_GE(rig.CM().basePos.Value().x, lastX - 0.5f);
      lastX = rig.CM().basePos.Value().x;
      if (cv->IsMoving()) {
        sawMoving = true;
        EXPECT_TRUE(cv->IsDiagonal());
      }
      EXPECT_FALSE(WorldBlocker::IsBlocked(rig.SM().ServerBasePos()));
    }
  }
  // The last position and the stop still have to reach the client after the server drops its
  // waypoint.
  rig.Step(3);
  EXPECT_TRUE(sawMoving);
  // At least one turn is certain, because the ship starts out facing (0, -1) and sails diagonal
  // legs.
  EXPECT_GT(turns, 0);
  EXPECT_LE(turns, static_cast<int>(rig.CM().clientRoute.size())) << "one turn a corner at most";
  EXPECT_FALSE(rig.SM().DebugHasWaypoint());
  EXPECT_EQ(rig.CM().basePos.Value(), IsoSeaGrid::Snap(to));
  EXPECT_FALSE(cv->IsMoving());
  EXPECT_EQ(rig.ClientShip()->transform().position().xy(), IsoSeaGrid::Snap(to)) << "the owner's copy follows";
}

TEST(ShipMovementWorld, RouteAroundAnIslandStaysInWater) {
  test::MovementRig rig;
  rig.Teleport(rig.OnMap(1, 1, {8, 55}));
  rig.Step(2);
  rig.Move(rig.OnMap(1, 1, {50, 55}), 1);
  // No waypoint exists until the order has reached the server, so the first five steps run
  // regardless; otherwise the loop would end before the ship had started.
  for (int i = 0; i < 50 * 30 && (i < 5 || rig.SM().DebugHasWaypoint()); ++i) {
    rig.Step(1);
    engine::World::Scope s(*rig.server);
    // An assertion and not an expectation, so the test ends at the first step on land and reports
    // its number.
    ASSERT_FALSE(WorldBlocker::IsBlocked(rig.SM().ServerBasePos())) << i;
  }
  // The slack covers the snapping of the target to the lattice.
  EXPECT_LT(Vec2::Distance(rig.SM().ServerBasePos(), rig.OnMap(1, 1, {50, 55})), 0.3f);
}

TEST(ShipMovementWorld, MoveCommandChecksInOrder) {
  test::MovementRig rig;
  rig.Teleport(rig.OnMap(1, 1, {60, 70}));
  rig.Step(2);
  const Vec2 a = rig.OnMap(1, 1, {70, 70});

  // Not a number: only the sequence number changes.
  {
    engine::World::Scope s(rig.client);
    rig.CM().CmdMoveToWorld(Vec3{std::numeric_limits<float>::quiet_NaN(), 1, 0}, Vec2{}, uint16_t{65535});
    rig.CM().CmdMoveToWorld(Vec3{std::numeric_limits<float>::infinity(), 1, 0}, Vec2{}, uint16_t{0});
  }
  rig.Step(2);
  // The second bad command carried 0, which followed 65535. Both numbers were recorded although
  // neither command got a reply.
  EXPECT_EQ(rig.SM().serverMoveSeq, 0);
  EXPECT_EQ(rig.CM().clientRoutesReceived, 0);
  EXPECT_FALSE(rig.SM().DebugHasWaypoint());

  // Six commands at once: five pass, the sixth gets nothing.
  for (uint16_t k = 1; k <= 6; ++k) rig.Move(a + Vec2{0, 0.5f * k}, k);
  rig.Step(2);
  // Five replies straight after the two bad commands mean those used none of the allowance: the
  // number check comes before the rate limit.
  EXPECT_EQ(rig.CM().clientRoutesReceived, 5);
  // The sixth order is dropped, yet its number is recorded, so the sequence is taken before the
  // limit is applied.
  EXPECT_EQ(rig.SM().serverMoveSeq, 6);
  rig.Step(50);
  for (uint16_t k = 7; k <= 12; ++k) rig.Move(a + Vec2{0, 0.25f * k}, k);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRoutesReceived, 10) << "one second later five more pass";

  // A dizzy ship is answered with its current route and the new number.
  rig.Step(50);
  rig.Status().dizzy = true;
  const int before = rig.CM().clientRoutesReceived;
  rig.Move(rig.OnMap(1, 1, {20, 20}), 40);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRoutesReceived, before + 1);
  EXPECT_EQ(rig.CM().clientRouteSeq, 40);
  ASSERT_FALSE(rig.CM().clientRoute.empty());
  // The reply must not end at the refused target; it repeats the route the ship already had.
  EXPECT_NE(rig.CM().clientRoute.back(), IsoSeaGrid::Snap(rig.OnMap(1, 1, {20, 20})));
  rig.Status().dizzy = false;

  // A click on land is refused the same way.
  rig.Step(50);
  rig.Move(rig.OnMap(1, 1, {26, 57}), 41);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRouteSeq, 41);
  EXPECT_NE(rig.CM().clientRoute.back(), IsoSeaGrid::Snap(rig.OnMap(1, 1, {26, 57})));
}

// One rule refuses the orders of a doomed, dizzy or smoked ship alike; of those the tick
// stops only what may not sail: a dizzy ship sails the course the server gives it.
TEST(ShipMovementWorld, RefusedOrdersGetTheRouteBackAndDizzyShipsStillSailTheServersCourse) {
  test::MovementRig rig;
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(start);
  rig.Step(2);
  const Vec2 to = rig.OnMap(1, 1, {66, 72});
  // Counted before each order, so the check sees only the reply to that order.
  int replies = rig.CM().clientRoutesReceived;
  rig.Status().doomed = true;
  rig.Move(to, 3);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRoutesReceived, replies + 1) << "answered with the current route";
  EXPECT_EQ(rig.CM().clientRouteSeq, 3);
  // A ship at rest has a route of one point, the place where it stands.
  EXPECT_EQ(rig.CM().clientRoute, std::vector<Vec2>{start});
  EXPECT_FALSE(rig.SM().DebugHasWaypoint());
  rig.Status().doomed = false;

  rig.Status().dizzy = true;
  replies = rig.CM().clientRoutesReceived;
  rig.Move(to, 4);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRoutesReceived, replies + 1);
  EXPECT_FALSE(rig.SM().DebugHasWaypoint()) << "the player's order is refused";
  {
    // Called on the server's mover itself, this does not pass through the player's command, where
    // a dizzy ship is refused.
    engine::World::Scope s(*rig.server);
    rig.SM().MoveToWorld({to.x, to.y, 0});
  }
  rig.Step(10);
  EXPECT_TRUE(rig.SM().DebugHasWaypoint()) << "the server's course is sailed";
  EXPECT_GT(Vec2::Distance(rig.SM().ServerBasePos(), start), 0.5f);

  rig.Status().smoked = true;
  rig.Step(1);
  EXPECT_FALSE(rig.SM().DebugHasWaypoint()) << "a smoked ship stops";
  const Vec2 stopped = rig.SM().ServerBasePos();
  rig.Step(5);
  EXPECT_EQ(rig.SM().ServerBasePos(), stopped);
}


// The diagnostic stop log of player ships is a switch of each world, and writes each cause
// once: the first ship to stop for it, not every later one (a thousand players leaving at
// once would otherwise write a thousand lines).
TEST(ShipMovementWorld, TheStopLogIsSwitchedPerWorldAndWritesEachCauseOnce) {
  test::MovementRig rig;
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(start);
  rig.Step(2);
  auto sailThenStop = [&](uint16_t seq) {
    // Odd numbers sail 4 units to the right of the start and even ones 4 to the left, so
    // consecutive calls head for opposite sides and the ship still has a waypoint when it is
    // stopped.
    rig.Move(start + Vec2{(seq % 2) ? 4.0f : -4.0f, 0}, seq);
    rig.Step(5);
    ASSERT_TRUE(rig.SM().DebugHasWaypoint());
    engine::World::Scope s(*rig.server);
    rig.SM().StopNow();
  };
  rig.server->Service<ShipMovementDiagnostics>().DebugStopLog = false;
  sailThenStop(1);
  EXPECT_FALSE(rig.server->LogContains("[DurmaTeşhis] Player: StopNow"));
  rig.server->Service<ShipMovementDiagnostics>().DebugStopLog = true;
  // The stop made while the switch was off did not use up the cause: this one, the first with the
  // switch on, is written.
  sailThenStop(2);
  EXPECT_TRUE(rig.server->LogContains("[DurmaTeşhis] Player: StopNow"));
  sailThenStop(3);
  auto lines = [&](std::string_view fragment) {
    return std::count_if(rig.server->CapturedLogs().begin(), rig.server->CapturedLogs().end(),
                         [&](const auto& e) { return e.message.find(fragment) != std::string::npos; });
  };
  EXPECT_EQ(lines("[DurmaTeşhis] Player: StopNow"), 1) << "a cause already written is not written again";
  // Forced stops are told apart by their cause: each one's first stop is written.
  uint16_t seq = 4;
  // The first cause comes twice with another between them, so a log that only remembered the
  // latest cause would write it twice.
  for (const char* cause : {"sis bombası", "oyuncu ayrıldı, gemi denizde bırakıldı", "sis bombası"}) {
    rig.Move(start + Vec2{(seq % 2) ? 4.0f : -4.0f, 0}, seq);
    ++seq;
    rig.Step(5);
    ASSERT_TRUE(rig.SM().DebugHasWaypoint());
    engine::World::Scope s(*rig.server);
    rig.SM().ServerForceStopMovement(cause);
  }
  EXPECT_EQ(lines("ServerForceStopMovement (sis bombası)"), 1);
  EXPECT_EQ(lines("ServerForceStopMovement (oyuncu ayrıldı, gemi denizde bırakıldı)"), 1);
}

TEST(ShipMovementWorld, SequenceNumbersWrapAndFrozenShipsStop) {
  test::MovementRig rig;
  rig.Teleport(rig.OnMap(1, 1, {60, 70}));
  rig.Step(2);
  rig.Move(rig.OnMap(1, 1, {70, 70}), 65535);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRouteSeq, 65535);
  // 0 directly after 65535 is the next number, and its order replaces the route of the one before.
  rig.Move(rig.OnMap(1, 1, {70, 72}), 0);
  rig.Step(2);
  EXPECT_EQ(rig.CM().clientRouteSeq, 0);
  EXPECT_TRUE(rig.SM().DebugHasWaypoint());
  rig.Status().frozen = true;
  rig.Step(1);
  EXPECT_FALSE(rig.SM().DebugHasWaypoint());
  // Ten more steps must leave the position exactly the same, with no drift after the stop.
  const Vec2 stopped = rig.SM().ServerBasePos();
  rig.Step(10);
  EXPECT_EQ(rig.SM().ServerBasePos(), stopped);
}

TEST(ShipMovementWorld, CommitPrefixKeepsTheShipOnItsLeg) {
  test::MovementRig rig;
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(start);
  rig.Step(2);
  engine::World::Scope s(*rig.server);
  ShipMovement& m = rig.SM();
  // Halfway along the first leg towards north-east.
  const Vec2 node = start + IsoSeaGrid::E1;
  // The path and position are written straight into the mover and no world is stepped, so the ship
  // stays exactly where each case puts it.
  m.pathFollower.SetPath({start + IsoSeaGrid::E1 * 4.0f});
  m.basePos = start + IsoSeaGrid::E1 * 0.5f;
  std::vector<Vec2> prefix;
  // With no lead, a ship half a leg out still keeps the rest of that leg: the new route starts at
  // the next node, and the kept part is that one point.
  Vec2 r = m.GetIsoCommitPrefix(m.basePos, 0, prefix);
  EXPECT_LT(Vec2::Distance(r, node), 1e-4f);
  ASSERT_EQ(prefix.size(), 1u);
  // Exactly on a node: nothing kept, the route starts at the ship.
  m.basePos = node;
  // The list held a point from the call before and comes back empty, so the call clears it first.
  r = m.GetIsoCommitPrefix(m.basePos, 0, prefix);
  EXPECT_TRUE(prefix.empty());
  EXPECT_EQ(r, node);
  // A lead longer than the remaining path keeps all of it.
  r = m.GetIsoCommitPrefix(m.basePos, 100, prefix);
  EXPECT_EQ(r, start + IsoSeaGrid::E1 * 4.0f);
  EXPECT_EQ(prefix.size(), 1u);
}

// Route builds share the world's working lists: after the player's long route, a computer
// ship's shorter one reuses the same room (no list of its own grows), and the room is the
// longest route's, whatever the number of ships that sailed.
TEST(ShipMovementWorld, RouteBuildsShareTheWorldsWorkingLists) {
  test::MovementRig rig;
  rig.Teleport(rig.OnMap(1, 1, {4, 75}));
  rig.Step(2);
  rig.Move(rig.OnMap(1, 1, {128, 75}), 1);
  rig.Step(2);
  engine::World::Scope s(*rig.server);
  const ShipRouteScratch& scratch = rig.server->Service<ShipRouteScratch>();
  const size_t longest = scratch.route.size();
  ASSERT_GE(longest, 2u) << "the long route was built in the world's list";
  // Address and capacity are remembered together: if both are unchanged after a later build, the
  // list was not reallocated.
  const Vec2* room = scratch.route.data();
  const size_t capacity = scratch.route.capacity();

  std::vector<ShipMovement*> npcs;
  for (int i = 0; i < 8; ++i) {
    auto* g = rig.S().SpawnPrefab("Npc");
    auto* m = g->GetComponent<ShipMovement>();
    const Vec2 at = rig.OnMap(1, 1, {10.0f + 2.0f * static_cast<float>(i), 70});  // not snapped, as computer ships
    m->basePos = at;
    m->ApplyPosition(at);
    npcs.push_back(m);
  }
  rig.Step(1);
  // Each target lies 12 units from its ship, against 124 for the player's voyage, so these routes
  // fit in the room already there.
  for (size_t i = 0; i < npcs.size(); ++i) {
    const Vec2 to = rig.OnMap(1, 1, {22.0f + 2.0f * static_cast<float>(i), 70});
    npcs[i]->MoveToWorld({to.x, to.y, 0}, false);
    EXPECT_TRUE(npcs[i]->DebugHasWaypoint()) << "computer ship " << i << " got its route";
    EXPECT_LT(scratch.route.size(), longest) << i;
    EXPECT_EQ(scratch.route.data(), room) << "ship " << i << "'s build reused the world's room";
    EXPECT_EQ(scratch.route.capacity(), capacity) << i;
  }
}

TEST(ShipMovementWorld, ComputerShipsSleepFarFromPlayers) {
  test::MovementRig rig;
  const Vec2 p = rig.OnMap(1, 1, {10, 75});
  rig.Teleport(p);
  rig.Step(2);
  engine::World::Scope s(*rig.server);
  auto makeNpc = [&](Vec2 at, int map) {
    auto* g = rig.S().SpawnPrefab("Npc");
    auto* m = g->GetComponent<ShipMovement>();
    m->basePos = at;  // computer ships are not snapped to the lattice
    m->ApplyPosition(at);
    g->GetComponent<MapLocationOnline>()->mapNumber = map;
    return m;
  };
  const Vec2 ship = rig.SM().ServerBasePos();
  // The two ships on the player's map bracket the limit: 85 units away is still awake, 85.1 is
  // asleep. The third is only 1 unit away but on map 2, so distance alone does not keep a ship
  // awake.
  ShipMovement* near = makeNpc(ship + Vec2{85, 0}, 1);
  ShipMovement* far = makeNpc(ship + Vec2{85.1f, 0}, 1);
  ShipMovement* other = makeNpc(ship + Vec2{1, 0}, 2);
  rig.Step(2);
  EXPECT_FALSE(near->IsPerfAsleep());
  EXPECT_TRUE(far->IsPerfAsleep());
  EXPECT_TRUE(other->IsPerfAsleep());
  // The player sails closer: the far one wakes at its next check.
  rig.SM().ServerClearTargetPosition({ship.x + 10, ship.y, 0});
  // The far ship is now 75.1 units away. Sleeping ships look again only at intervals, and 0.8
  // seconds is enough for one check.
  rig.Step(40);
  EXPECT_FALSE(far->IsPerfAsleep());
  EXPECT_TRUE(other->IsPerfAsleep());

  // Freezes of computer ships keep the longer one.
  near->ServerFreezeNpc(2);
  near->ServerFreezeNpc(1);
  EXPECT_NEAR(near->npcFrozenUntil - net::NetworkTime::time(), 2.0, 1e-6);
  EXPECT_TRUE(near->IsNpcFrozen());
}

}  // namespace
