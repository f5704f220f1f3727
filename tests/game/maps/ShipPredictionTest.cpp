// The owning client's move requests and the own-ship prediction on a hand-fed server
// state: the rate limit and numbering, the zigzag offsets, the reply matching across the
// 16-bit wrap, the lead window and playback rates, and each reconciling rule.
#include "game/network/GameModules.h"
#include "game/maps/ShipLocalPrediction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/items/SmokeBomb.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/view/ClickMarker.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/PredictionRig.h"
#include "game/network/HostWorld.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/shell/ClickToMoveHandler.h"
#include "game/maps/ShipZigzag.h"
#include "game/maps/WorldBlocker.h"
#include "net/NetworkTime.h"
#include "physics/CircleCollider2D.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

using namespace tdw;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each row feeds a fresh ShipZigzag one Tick per expected offset. The offset lies at right angles
// to the heading, on its left first: heading (1, 0) gives (0, 1), and heading (0, 3) with
// amplitude 2 gives (-2, 0), so the length of the heading does not count.
TEST(ShipZigzagTest, OffsetsFlipEachHalfCycle) {
  struct Case {
    const char* name;
    int ticks;
    float amplitude;
    int transition;
    Vec2 dir;
    float ratio;
    std::vector<Vec2> offsets;
  };
  // The tick is counted before the side is chosen, so with four ticks a half cycle the fourth tick
  // already lies on the other side: three ticks left, four right, then left again. At ratio 0 one
  // tick does not complete a half cycle of one. In the sweep row the side changes in equal steps
  // of 2/3, from 1 through 1/3 and -1/3 to -1.
  const std::vector<Case> cases{
      {"plain", 4, 1, 0, {1, 0}, 1, {{0, 1}, {0, 1}, {0, 1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, 1}}},
      {"direction normalised, amplitude 2", 4, 2, 0, {0, 3}, 1, {{-2, 0}, {-2, 0}, {-2, 0}, {2, 0}}},
      {"slow ships still advance", 1, 1, 0, {1, 0}, 0, {{0, 1}}},
      // Two transition ticks: the first ticks of each side sweep across the centre line.
      {"sweep", 3, 1, 2, {1, 0}, 1, {{0, 1.0f / 3}, {0, 1}, {0, 1.0f / 3}, {0, -1.0f / 3}, {0, -1}, {0, -1.0f / 3}}},
  };
  for (const Case& c : cases) {
    ShipZigzag z(c.ticks, c.amplitude, c.transition);
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      const Vec2 o = z.Tick(c.dir, c.ratio);
      EXPECT_NEAR(o.x, c.offsets[i].x, 1e-5f) << c.name << " tick " << i;
      EXPECT_NEAR(o.y, c.offsets[i].y, 1e-5f) << c.name << " tick " << i;
    }
  }
  ShipZigzag z(0, 1, 5);  // a half cycle of at least one tick, the sweep within it
  // Zero ticks are raised to 1 and the five transition ticks are cut to that 1, so a half cycle is
  // never empty and a sweep never outlasts it.
  EXPECT_FLOAT_EQ(z.ticksPerHalfCycle, 1);
  EXPECT_FLOAT_EQ(z.transitionTicks, 1);
  // With a half cycle of one tick, a single full-speed tick already changes sides. The reset then
  // restores both the side and the count, so a new leg starts like the first.
  z.Tick({1, 0}, 1);
  EXPECT_EQ(z.CurrentSign(), -1);
  z.ResetOnTurn();
  EXPECT_EQ(z.CurrentSign(), 1);
  EXPECT_EQ(z.tickCounter, 0);
}

// The comparison goes by the distance round the 16-bit circle. From 3 back to 65530 is 9 steps, so
// that reply is older, though its number is larger. The limit is half the circle: 32770 against 2
// is 32768 apart and counts as older, while 32769 is 32767 apart and counts as newer.
TEST(ShipPredictionRules, SequencesCompareAcrossTheWrap) {
  struct Case {
    uint16_t reply, awaited;
    bool older;
  };
  for (const Case& c : std::vector<Case>{{65530, 3, true}, {5, 3, false}, {3, 3, false}, {65535, 2, true},
                                         {2, 65535, false}, {32770, 2, true}, {32769, 2, false}})
    EXPECT_EQ(ShipLocalPrediction::SeqBefore(c.reply, c.awaited), c.older) << c.reply << " vs " << c.awaited;
}

TEST(ShipPredictionRules, LeadWindowAndTargetRates) {
  // Arguments are speed and round trip. At speed 2 without delay the window is 2 × 0.12 + 0.15 =
  // 0.39 units; a round trip of 1 second is cut to 0.4, which gives 2 × 0.52 + 0.15 = 1.19.
  EXPECT_NEAR(ShipLocalPrediction::LeadWindow(2, 0), 0.39f, 1e-6f);
  EXPECT_NEAR(ShipLocalPrediction::LeadWindow(2, 1.0), 2 * 0.52f + 0.15f, 1e-6f) << "round trip counted up to 0.4 s";
  struct Case {
    float lead, rate;
  };
  // With the window at 0.39, the rate falls from 1.25 at no lead, through 1 at half the window, to
  // 0.75 at the full window. It stays there up to twice the window, 0.78, and is 0 beyond, so the
  // prediction waits for the server. Behind the server it is 1.25 down to half a unit and 1.5 past
  // that.
  for (const Case& c : std::vector<Case>{{0, 1.25f}, {0.195f, 1}, {0.39f, 0.75f}, {0.6f, 0.75f}, {0.78f, 0.75f},
                                         {0.7801f, 0}, {3, 0}, {-0.5f, 1.25f}, {-0.51f, 1.5f}, {-4, 1.5f}})
    EXPECT_NEAR(ShipLocalPrediction::TargetRate(c.lead, 2, 0), c.rate, 1e-5f) << "lead " << c.lead;
}

TEST(ShipPredictionRules, FindsTheInputInEitherOrder) {
  engine::World w;
  engine::World::Scope s(w);
  auto* g = w.CreateObject("Ship");
  // The prediction is added before the input it listens to, so it cannot subscribe on being added;
  // the first step makes up for it.
  auto* prediction = g->AddComponent<ShipLocalPrediction>();
  auto* input = g->AddComponent<ShipMovementInput>();
  g->AddComponent<ShipMovement>();
  EXPECT_EQ(input->OnLocalMoveRequested.Count(), 0u);
  w.Step(0.02);
  EXPECT_EQ(input->OnLocalMoveRequested.Count(), 1u);
  // Disabling has to remove the subscription and enabling to add exactly one. A count of 2
  // afterwards would mean that each click is handled twice.
  prediction->SetEnabled(false);
  EXPECT_EQ(input->OnLocalMoveRequested.Count(), 0u);
  prediction->SetEnabled(true);
  EXPECT_EQ(input->OnLocalMoveRequested.Count(), 1u);
  EXPECT_FALSE(prediction->ShouldPredict()) << "no network: nothing owns the ship";
}

// One client; the server ship stands still, and the test writes the client's copy of the
// synchronised state by hand to play the server.
struct Feed : testing::Test {
  test::PredictionRig rig;
  Vec2 start;
  void SetUp() override {
    // The start lies on a lattice node, so routes built from it in whole legs lie on the lattice
    // too.
    start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
    rig.Teleport(start);
    ASSERT_EQ(rig.Shown(), start);
    Scope();
    // Speed 2 on the client's copy.
    rig.CM().speedMultiplier = 2.0f / 3.5f;
    // The plain speed of 3.5 times 2/3.5 gives 2, or 0.04 units in a frame of 0.02 seconds. The
    // distances expected in these tests are worked out from it.
    ASSERT_NEAR(rig.CM().GetCurrentMoveSpeed(), 2.0f, 1e-5f);
  }
  // Keeps the client world current for the rest of the test. Emplacing again first leaves the
  // scope held before.
  void Scope() { scope_.emplace(rig.client()); }
  void ServerAt(Vec2 p) { rig.CM().basePos = p; }
  void ServerMoving(bool moving, Vec2 dir = {1, 0}) {
    auto* sync = rig.ClientShip()->GetComponent<ShipNetworkSync>();
    sync->isMoving = moving;
    sync->dir = dir;
  }
  // Steps the client world alone. The server world stands still and sends nothing, so the state
  // written by hand is not overwritten between frames.
  void ClientFrames(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      rig.client().Step(rig.dt);
      if (each) each();
    }
  }
  // A straight route along the first diagonal leg from `from`, `legs` legs long.
  std::vector<Vec2> Leg(Vec2 from, int legs) {
    // The first point is the ship's own place, as in the routes the server sends, so a route of
    // several straight legs still has only two points.
    return {from, from + IsoSeaGrid::E1 * static_cast<float>(legs)};
  }
  ShipLocalPrediction& P() { return rig.P(); }
  // Declared after the rig and so destroyed before it: the scope is left while its world still
  // exists.
  std::optional<engine::World::Scope> scope_;
};

TEST_F(Feed, RepliesOlderThanTheAwaitedCommandAreIgnored) {
  struct Case {
    uint16_t awaited, reply;
    bool applied;
  };
  for (const Case& c : std::vector<Case>{{3, 65530, false}, {3, 5, true}, {2, 65535, false}, {2, 2, true}}) {
    // Drops the route and the wait left by the row before, so each row starts with nothing
    // pending.
    P().SnapToServerNow();
    P().SetLocalRoute(Leg(start, 8), c.awaited);
    ASSERT_TRUE(P().awaitingServerRoute);
    const auto other = Leg(start, 4);
    P().SetRoute(other, c.reply);
    EXPECT_EQ(P().awaitingServerRoute, !c.applied) << c.awaited << "/" << c.reply;
    // The two routes differ in length, 8 legs against 4, so the length shows which one is being
    // followed.
    EXPECT_NEAR(P().RouteLength(), c.applied ? 4 * IsoSeaGrid::LegLength() : 8 * IsoSeaGrid::LegLength(), 1e-4f);
  }
}

TEST_F(Feed, ServerRouteThatContinuesTheLocalOneIsConfirmedWithoutAJump) {
  ShipPredictionShared& shared = ShipLocalPrediction::Shared(rig.client());
  // These counters belong to the world and keep running, so the test compares them with their
  // values at the start.
  const int confirmed = shared.DebugRouteConfirmed;
  const int changed = shared.DebugRouteChanged;
  P().SetLocalRoute(Leg(start, 12), 9);
  Vec2 last = rig.Shown();
  float largest = 0;
  // Runs after each frame and keeps the largest distance the shown ship covered in one, so a
  // single jump is not averaged away.
  auto watch = [&] {
    largest = std::max(largest, Vec2::Distance(rig.Shown(), last));
    last = rig.Shown();
  };
  ClientFrames(10, watch);
  EXPECT_EQ(P().DebugMode, "route-local");
  // The server started 0.1 s later and is 0.2 units along the same route.
  const Vec2 serverPos = start + IsoSeaGrid::DirE1 * 0.2f;
  ServerAt(serverPos);
  ServerMoving(true, IsoSeaGrid::DirE1);
  // The server's route starts at its own position, 0.2 units along, and ends where the local one
  // ends. The two overlap, so this must count as a confirmation and not as a new course.
  P().SetRoute({serverPos, start + IsoSeaGrid::E1 * 12.0f}, 9);
  EXPECT_TRUE(P().lastApplyMatchedRemaining);
  EXPECT_EQ(shared.DebugRouteConfirmed, confirmed + 1);
  EXPECT_EQ(shared.DebugRouteChanged, changed);
  ClientFrames(10, watch);
  EXPECT_EQ(P().DebugMode, "route");
  // The limit is speed 2 at the fastest normal rate, 1.25, for 0.02 seconds: 0.05 units a frame.
  EXPECT_LE(largest, 2.0f * 1.25f * static_cast<float>(rig.dt) + 1e-4f) << "never more than one frame's travel";

  // A different server route counts as changed.
  P().SetLocalRoute(Leg(rig.Shown(), 6), 10);
  // It leaves along the other lattice direction, so it cannot be the rest of the local route.
  P().SetRoute({serverPos, serverPos + IsoSeaGrid::E2 * 3.0f}, 10);
  EXPECT_FALSE(P().lastApplyMatchedRemaining);
  EXPECT_EQ(shared.DebugRouteChanged, changed + 1);
}

TEST_F(Feed, StoppedServerSlidesTheCursorBackAtOneAndAHalfTimesTheSpeed) {
  // The server stands 1.8 units along a route the prediction starts on: the prediction
  // catches up, runs on while the route is young, then slides back to the server.
  const Vec2 serverPos = start + IsoSeaGrid::DirE1 * 1.8f;
  ServerAt(serverPos);
  ServerMoving(false);
  P().SetRoute(Leg(start, 10), 1);
  // 16 frames are 0.32 seconds, just past the time in which a young route is still sailed although
  // the server reports a stopped ship.
  ClientFrames(16);  // beyond 0.3 s
  EXPECT_EQ(P().DebugMode, "route-stopped");
  // 1.5 times speed 2 for one frame, 0.06 units.
  const float step = 1.5f * 2.0f * static_cast<float>(rig.dt);
  for (int i = 0; i < 200 && std::fabs(P().routeCursor - 1.8f) > 1e-4f; ++i) {
    const float before = P().routeCursor;
    ClientFrames(1);
    // The last step covers only what is left, so the cursor lands on 1.8 and does not swing around
    // it. The loop's limit of 200 frames ends a slide that never arrives.
    EXPECT_NEAR(std::fabs(P().routeCursor - before), std::min(step, std::fabs(1.8f - before)), 1e-4f);
  }
  EXPECT_NEAR(P().routeCursor, 1.8f, 1e-4f);
  EXPECT_LT(Vec2::Distance(rig.Shown(), serverPos), 1e-3f);
}

TEST_F(Feed, DeadReckoningHoldsWhenTheServerFallsSilent) {
  ServerMoving(true, {1, 0});
  // A change in position is what counts as news from the server, so this small move starts the
  // time of silence.
  ServerAt(start + Vec2{0.01f, 0});  // the last change the server reports
  ClientFrames(5);
  const Vec2 advanced = rig.Shown();
  EXPECT_GT(advanced.x, start.x + 0.1f) << "reckons along the synchronised facing";
  EXPECT_EQ(P().DebugMode, "dead-reckon");
  // Together with the five frames before, this makes 0.24 seconds without a change.
  ClientFrames(7);  // past 0.2 s without a change
  const Vec2 held = rig.Shown();
  ClientFrames(10);
  EXPECT_EQ(rig.Shown(), held) << "neither advances nor reconciles";
  // With the switch off, the same silence no longer holds the ship, which shows that the
  // standstill above came from this rule. The setting is shared by the client world and is put
  // back before the check.
  ShipLocalPrediction::Shared(rig.client()).HoldWhenServerSilent = false;
  ClientFrames(2);
  ShipLocalPrediction::Shared(rig.client()).HoldWhenServerSilent = true;
  EXPECT_NE(rig.Shown(), held);
}

TEST_F(Feed, FarFromTheServerItJumps) {
  ServerMoving(false);
  // 2.5 units is past the distance at which the prediction gives up easing and takes the server's
  // position.
  const Vec2 far = start + Vec2{2.5f, 0};
  ServerAt(far);
  ClientFrames(1);
  EXPECT_EQ(rig.Shown(), far) << "without a route";
  // Along a server route too.
  P().SetRoute(Leg(far, 10), 1);
  ServerMoving(true, IsoSeaGrid::DirE1);
  const Vec2 jump = far + Vec2{-2.1f, 0};
  ServerAt(jump);
  ClientFrames(1);
  // The jump also drops the route, since its cursor no longer describes where the ship is.
  EXPECT_EQ(P().routeNext, -1);
  EXPECT_EQ(rig.Shown(), jump);
  // Within the distance it pulls towards the server instead.
  ServerMoving(false);
  ServerAt(jump + Vec2{1, 0});
  ClientFrames(1);
  // One unit away it closes in at 1.5 times its speed of 2, but at no less than 0.1 units a
  // second: 3 × 0.02 = 0.06 in this frame.
  EXPECT_NEAR(Vec2::Distance(rig.Shown(), jump), std::max(0.1f, 2.0f * 1.5f) * static_cast<float>(rig.dt), 1e-4f);
}

TEST_F(Feed, SmokedShipStandsOnTheServerPositionEveryFrame) {
  P().SetLocalRoute(Leg(start, 10), 4);
  ClientFrames(3);
  ASSERT_GT(Vec2::Distance(rig.Shown(), start), 0.1f);
  // Written into the client's copy only; the end lies a minute ahead, so the smoke lasts through
  // the whole test.
  rig.ClientShip()->GetComponent<PlayerStatsOnline>()->smokeEndTime = net::NetworkTime::time() + 60;
  ASSERT_TRUE(SmokeBomb::IsSmoked(rig.ClientShip()));
  ServerMoving(true, IsoSeaGrid::DirE1);
  for (int i = 0; i < 5; ++i) {
    // The server position moves 0.05 units a frame, and the shown ship must equal it exactly each
    // time: no easing, no reckoning ahead and no route.
    const Vec2 p = start + IsoSeaGrid::DirE1 * (0.05f * static_cast<float>(i));
    ServerAt(p);
    ClientFrames(1);
    EXPECT_EQ(rig.Shown(), p) << i;
    EXPECT_EQ(P().routeNext, -1);
  }
}

TEST_F(Feed, IdleTurnNodeAndHold) {
  // Idle means close to the point and following no route: 0.06 units off is already too far, and
  // further down a route alone is enough to say no.
  EXPECT_TRUE(P().IsIdleAt(start));
  EXPECT_FALSE(P().IsIdleAt(start + Vec2{0.06f, 0}));
  std::vector<Vec2> prefix;
  Vec2 node;
  EXPECT_FALSE(P().TryGetTurnNode(prefix, node)) << "no route followed";
  const float L = IsoSeaGrid::LegLength();
  // A server route that starts off the lattice, then two legs and a turn.
  const Vec2 off = start + Vec2{-0.1f, 0};
  const std::vector<Vec2> r{off, start, start + IsoSeaGrid::E1 * 2.0f, start + IsoSeaGrid::E1 * 2.0f + IsoSeaGrid::E2 * 4.0f};
  // The order matters: the snap clears the old route and puts the ship on the server's position,
  // so the position off the lattice is set after it and before the route that starts there.
  P().SnapToServerNow();
  P().predictedPos = off;
  P().SetRoute(r, 1);
  ServerMoving(true, IsoSeaGrid::DirE1);
  EXPECT_FALSE(P().IsIdleAt(start)) << "sailing a route";
  ASSERT_TRUE(P().TryGetTurnNode(prefix, node));
  EXPECT_EQ(node, start) << "the end of a segment off the lattice";
  // The kept part begins at the ship and ends at the node, so a new route can be joined to it
  // without a gap.
  EXPECT_EQ(prefix, (std::vector<Vec2>{off, start}));
  // Halfway along the first leg: the next node is the leg's end.
  P().routeCursor = 0.1f + 0.5f * L;
  P().predictedPos = P().PointAt(P().routeCursor);
  ASSERT_TRUE(P().TryGetTurnNode(prefix, node));
  EXPECT_EQ(node, IsoSeaGrid::Snap(start + IsoSeaGrid::E1));
  EXPECT_EQ(prefix, (std::vector<Vec2>{P().predictedPos, node}));
  // Measured along the route from its beginning, not from the ship: 0.1 for the first segment and
  // one whole leg.
  EXPECT_NEAR(P().NextNodeS(), 0.1f + L, 1e-5f);
  // A hold stops the cursor at that node until its deadline (at most 0.6 s).
  ServerAt(P().predictedPos);
  P().HoldAtNextNodeUntilRoute();
  ASSERT_TRUE(P().holdActive);
  EXPECT_NEAR(P().holdS, 0.1f + L, 1e-5f);
  ClientFrames(5);
  EXPECT_NEAR(P().routeCursor, 0.1f + L, 1e-5f);
  EXPECT_LT(Vec2::Distance(rig.Shown(), node), 1e-4f);
  // With the five frames before, 0.7 seconds have passed since the hold began, so it has run out
  // although no new route came, and the ship sails on.
  ClientFrames(30);
  EXPECT_FALSE(P().holdActive);
  EXPECT_GT(P().routeCursor, 0.1f + L);
}

TEST_F(Feed, SnapToServerNowDropsEverything) {
  // Sets up a route, a wait for its reply and a guessed heading, so that the snap has each of them
  // to clear.
  P().SetLocalRoute(Leg(start, 10), 4);
  P().OnMoveRequested({start.x + 5, start.y, 0});
  ClientFrames(4);
  const Vec2 server = start + Vec2{0.5f, -0.25f};
  ServerAt(server);
  P().SnapToServerNow();
  EXPECT_EQ(P().routeNext, -1);
  EXPECT_FALSE(P().awaitingServerRoute);
  EXPECT_FALSE(P().holdActive);
  EXPECT_EQ(P().initialGuessTimeLeft, 0);
  EXPECT_EQ(P().predictedPos, server);
  EXPECT_EQ(rig.Shown(), server);
}

TEST_F(Feed, VisualDirectionFollowsTheRouteAndTurnsInPlace) {
  Vec2 dir;
  // Only this local route leads along E2, so a visual direction equal to DirE2 must come from the
  // route and not from the synchronised facing.
  P().SetLocalRoute({start, start + IsoSeaGrid::E2 * 4.0f}, 1);
  ClientFrames(2);
  ASSERT_TRUE(P().TryGetVisualDir(dir));
  EXPECT_NEAR(dir.x, IsoSeaGrid::DirE2.x, 1e-5f);
  EXPECT_NEAR(dir.y, IsoSeaGrid::DirE2.y, 1e-5f);
  P().SnapToServerNow();
  ServerMoving(false, {0, 1});
  // The first facing has to be seen for a frame, so that the next one counts as a turn made while
  // the ship stands still.
  ClientFrames(1);
  ServerMoving(false, {-1, 0});
  ClientFrames(1);
  ASSERT_TRUE(P().TryGetVisualDir(dir));
  EXPECT_EQ(dir, Vec2(-1, 0)) << "a turn in place";
  // The server never predicts.
  engine::World::Scope s(*rig.server);
  auto* serverPrediction = rig.ServerShip()->GetComponent<ShipLocalPrediction>();
  EXPECT_FALSE(serverPrediction->ShouldPredict());
  EXPECT_FALSE(serverPrediction->TryGetVisualDir(dir));
}

TEST_F(Feed, RequestPathRateLimitAndNumbering) {
  auto& m = rig.CI();
  m.clientMoveSeq = 40;
  const Vec2 to = start + Vec2{3, 0};
  int sent = 0;
  // A full allowance lets four requests out at once. The fifth is dropped before it gets a number,
  // so no gap appears in the sequence.
  for (int i = 0; i < 5; ++i) sent += rig.Send(to) ? 1 : 0;
  EXPECT_EQ(sent, 4);
  EXPECT_EQ(m.clientMoveSeq, 44) << "numbered 41 to 44, the fifth dropped";
  rig.Step(11);  // 0.22 s: still below one token
  EXPECT_FALSE(rig.Send(to));
  rig.Step(1);  // 0.24 s
  // The refused attempt one frame earlier did not put off the next token.
  EXPECT_TRUE(rig.Send(to));
  EXPECT_EQ(m.clientMoveSeq, 45);
  // Set by hand to reach the wrap: the number after 65535 is 0. The 20 frames give back at least
  // the one token this request needs.
  m.clientMoveSeq = 65535;
  rig.Step(20);
  EXPECT_TRUE(rig.Send(to));
  EXPECT_EQ(m.clientMoveSeq, 0);
  // The server saw every command that went out, the last with number 0.
  rig.Step(5);
  // The command before this one had number 45, so the server takes a lower number as it comes and
  // returns it with the route.
  EXPECT_EQ(rig.SM().serverMoveSeq, 0);
  EXPECT_EQ(rig.CM().clientRouteSeq, 0);
}

TEST_F(Feed, MoveRequestGuessesTowardsTheClick) {
  P().OnMoveRequested({start.x + 10, start.y, 0});
  // The guess is a direction of unit length, however far away the click was.
  EXPECT_EQ(P().initialGuessDir, Vec2(1, 0));
  EXPECT_FLOAT_EQ(P().initialGuessTimeLeft, ShipLocalPrediction::InitialGuessDuration);
  // Five thousandths of a unit gives no usable direction, so the earlier guess is cleared and the
  // ship does not set off on a random heading.
  P().OnMoveRequested({P().predictedPos.x + 0.005f, P().predictedPos.y, 0});
  EXPECT_EQ(P().initialGuessDir, Vec2(0, 0));
}

// The mover's own click handler on the owning client, one case per row.
constexpr int kTargetLayer = 20;
// Both constants are layer numbers. The masks that use them are shifted bits, 1 << 20 and 1 << 21,
// so a collider matches only the mask made for its layer.
constexpr int kBlockLayer = 21;

// Runs real mouse input through the client's mover. SetUp puts the ship on a lattice node with a
// camera over it, and ClickAt turns a world point into a screen point, so the click is converted
// back by the code under test.
struct Click : testing::Test {
  test::PredictionRig rig{1, 0, [](engine::GameObject& g) {
    g.GetComponent<PlayerTargeting>()->targetLayerMask = 1 << kTargetLayer;  // the template carries it
  }};
  Vec2 start;
  render::Camera* cam = nullptr;
  engine::GameObject* marker = nullptr;
  void SetUp() override {
    start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
    rig.Teleport(start);
    engine::World::Scope s(rig.client());
    render::Screen::Of(rig.client()).width = 800;
    render::Screen::Of(rig.client()).height = 600;
    auto* camObj = rig.client().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({start.x, start.y, -10});
    cam = camObj->AddComponent<render::Camera>();
    // Half the visible height in world units: 600 pixels show 12 units, or 50 pixels a unit, so
    // clicks a few units from the ship are on the screen.
    cam->orthographicSize = 6;
    marker = rig.client().CreateObject(ClickMarker::kTargetMarkerName);
    rig.CI().targetMarker = marker;
    // These cases drive the mover's own click handler, which click-to-move switches off.
    rig.ClientShip()->GetComponent<ClickToMoveHandler>()->SetEnabled(false);
    rig.CM().acceptPlayerInput = true;
    marker->SetActive(false);
  }
  engine::GameObject* Collider(const char* name, Vec2 at, int layer, engine::GameObject* parent = nullptr) {
    engine::World::Scope s(rig.client());
    auto* g = rig.client().CreateObject(name, parent);
    g->layer = layer;
    g->transform().SetPosition({at.x, at.y, 0});
    g->AddComponent<physics::CircleCollider2D>()->SetRadius(0.4f);
    return g;
  }
  // Presses (and next frame releases) a mouse button over world point w.
  void ClickAt(Vec2 w, int button = 0) {
    // Mouse events are queued and taken up by the next step. Press and release go into separate
    // frames so that each is seen as a change.
    engine::World::Scope s(rig.client());
    auto& in = render::Input::Of(rig.client());
    in.QueueMouseMove(cam->WorldToScreenPoint({w.x, w.y, 0}));
    in.QueueMouseButton(button, true);
    rig.client().Step(rig.dt);
    in.QueueMouseButton(button, false);
    rig.client().Step(rig.dt);
  }
};

TEST_F(Click, HandleClickTable) {
  const Vec2 water = start + Vec2{2.3f, 1.1f};
  Vec2 land;
  {
    engine::World::Scope s(*rig.server);
    land = rig.OnMap(1, 1, {26, 55});
    ASSERT_TRUE(WorldBlocker::IsBlocked(land));
    ASSERT_FALSE(WorldBlocker::IsBlocked(water));
  }
  // Filled in by a row's arrange and destroyed by its undo. It is captured by reference, so it has
  // to live outside the table, as does the canvas.
  engine::GameObject* other = nullptr;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
    Vec2 at;
    int button;
    bool sends;
  };
  auto& m = rig.CI();
  auto* stats = rig.ClientShip()->GetComponent<PlayerStatsOnline>();
  auto* freeze = rig.ClientShip()->GetComponent<PlayerFreezeEffectOnline>();
  auto* dizzy = rig.ClientShip()->GetComponent<PlayerDizzyEffectOnline>();
  auto* repair = rig.ClientShip()->GetComponent<PlayerRepairOnline>();
  ui::Canvas* canvas = nullptr;
  const std::vector<Case> cases{
      {"dead", [&] { stats->isDead = true; }, [&] { stats->isDead = false; }, water, 0, false},
      {"doomed", [&] { stats->pendingDamage = 5000; }, [&] { stats->pendingDamage = 0; }, water, 0, false},
      {"frozen", [&] { freeze->isFrozen = true; }, [&] { freeze->isFrozen = false; }, water, 0, false},
      {"dizzy", [&] { dizzy->isDizzy = true; }, [&] { dizzy->isDizzy = false; }, water, 0, false},
      {"smoked", [&] { stats->smokeEndTime = net::NetworkTime::time() + 60; }, [&] { stats->smokeEndTime = 0; }, water, 0,
       false},
      {"repairing", [&] { repair->isRepairing = true; }, [&] { repair->isRepairing = false; }, water, 0, false},
      {"over the interface",
       [&] {
         canvas = ui::CreateCanvas(rig.client(), "HUD");
         // An image stretched over the whole canvas covers each screen point, so the click on open
         // water lands on the interface.
         auto* img = ui::CreateUiObject(rig.client(), "Panel", &canvas->gameObject());
         ui::RectTransform::Of(img)->Stretch();
         img->AddComponent<ui::Image>();
       },
       [&] { rig.client().DestroyImmediate(&canvas->gameObject()); }, water, 0, false},
      {"left click on a target", [&] { other = Collider("Target", water, kTargetLayer); },
       [&] { rig.client().DestroyImmediate(other); }, water, 0, false},
      {"right click on a target that is no player", [&] { other = Collider("Monster", water, kTargetLayer); },
       [&] { rig.client().DestroyImmediate(other); }, water, 1, false},
      {"right click on a player ship",
       [&] {
         // The collider sits on a child and the player component on its parent, so the click has
         // to look upwards to recognise a player ship. On such a ship a right click sails, while a
         // left click on a target does not.
         other = rig.client().CreateObject("OtherPlayer");
         other->AddComponent<PlayerStatsOnline>();
         Collider("Hull", water, kTargetLayer, other);
       },
       [&] { rig.client().DestroyImmediate(other); }, water, 1, true},
      {"land", {}, {}, land, 0, false},
      {"no camera", [&] { cam->gameObject().SetActive(false); }, [&] { cam->gameObject().SetActive(true); }, water, 0,
       false},
      {"open water, left", {}, {}, water, 0, true},
      {"open water, right", {}, {}, water + Vec2{0.3f, 0}, 1, true},
  };
  for (const Case& c : cases) {
    {
      engine::World::Scope s(rig.client());
      if (c.arrange) c.arrange();
    }
    // One step lets the new colliders, panels and states take effect before the click.
    rig.Step(1);
    marker->SetActive(false);
    const uint16_t seq = m.clientMoveSeq;
    // The allowance is refilled for each row; otherwise the rate limit could refuse a click that
    // the row expects to be sent.
    m.clientMoveTokens = ShipMovementInput::ClientMoveBurstTokens;
    ClickAt(c.at, c.button);
    EXPECT_EQ(m.clientMoveSeq != seq, c.sends) << c.name;
    EXPECT_EQ(marker->activeSelf(), c.sends) << c.name;
    if (c.sends) {
      // Micro-cells are half a unit: doubling, rounding and halving turns 2.3 into 2.5 and 1.1
      // into 1.
      const Vec2 snapped{std::round(c.at.x * 2) / 2, std::round(c.at.y * 2) / 2};
      EXPECT_EQ(marker->transform().position().xy(), snapped) << c.name << ": marker on the micro-cell";
      EXPECT_EQ(m.clientMoveSeq, static_cast<uint16_t>(seq + 1)) << c.name << ": one command";
    }
    engine::World::Scope s(rig.client());
    if (c.undo) c.undo();
    // Drops the route a sent click started, so the next row begins from the server's position
    // again.
    rig.P().SnapToServerNow();
  }
}

// The marker's ring is drawn once in each world, never shared between worlds.
TEST(ClickMarkerLook, EachWorldDrawsItsOwnRingOnce) {
  engine::World a, b;
  auto ring = [](engine::World& w) {
    engine::World::Scope s(w);
    // Called a second time for world a, this must leave the same ring in place; a redrawn one
    // would have another address and fail the comparison below.
    GameModules::InstallTemplates(w);
    return w.Instantiate(ClickMarker::kPrefabName)->GetComponent<render::SpriteRenderer>()->sprite;
  };
  const auto first = ring(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ring(a), first);
  EXPECT_NE(ring(b), first);
}

TEST_F(Click, ClickableBlockHidesTheMarkerAndMarkersComeFromTheTemplate) {
  const Vec2 water = start + Vec2{-2.2f, 0.9f};
  auto& m = rig.CI();
  // Only the block mask names this layer, so the buoy stops the click as an obstacle and not as a
  // target.
  rig.CM().clickableBlockMask = 1 << kBlockLayer;
  marker->SetActive(true);
  Collider("Buoy", water, kBlockLayer);
  const uint16_t seq = m.clientMoveSeq;
  ClickAt(water);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(m.clientMoveSeq, seq);

  // The target marker hides itself after markerDuration.
  rig.CM().clickableBlockMask = 0;
  ClickAt(start + Vec2{1, 1});
  EXPECT_TRUE(marker->activeSelf());
  // The marker's time turned into frames, with two more for the rounding and for the frame that
  // hides it.
  rig.Step(static_cast<int>(m.markerDuration / rig.dt) + 2);
  EXPECT_FALSE(marker->activeSelf());

  // With a template each click makes a short-lived marker instead.
  m.clickMarkerPrefab = ClickMarker::kPrefabName;
  m.markerDuration = 0.1f;
  const Vec2 third = start + Vec2{1.6f, -1.2f};
  ClickAt(third);
  engine::GameObject* made = nullptr;
  // The copy carries its template's name. Objects already destroyed may still be listed among the
  // roots, so they are passed over.
  for (engine::GameObject* r : rig.client().RootObjects())
    if (r->name() == ClickMarker::kPrefabName && !r->Destroyed()) made = r;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().position().xy(), Vec2(std::round(third.x * 2) / 2, std::round(third.y * 2) / 2));
  EXPECT_FLOAT_EQ(made->GetComponent<ClickMarker>()->lifeTime, 0.1f);
  // The handle gives null once the object is gone, while the plain pointer would be left dangling.
  engine::Handle<engine::GameObject> h = made;
  // Eight frames are 0.16 seconds, past the marker's life of 0.1.
  rig.Step(8);
  EXPECT_FALSE(h.Get()) << "gone after its life time";
  EXPECT_FALSE(marker->activeSelf());
}

}  // namespace

namespace {

TEST_F(Feed, LandPointsAndLethalDamageLeaveNoRouteToFollow) {
  // A point on land still goes to the server (which refuses it) but starts no local route.
  Vec2 land;
  {
    engine::World::Scope s(*rig.server);
    land = rig.OnMap(1, 1, {26, 55});
    ASSERT_TRUE(WorldBlocker::IsBlocked(land));
  }
  const uint16_t seq = rig.CI().clientMoveSeq;
  // Sending succeeds and uses a number, because refusing land is left to the server; the client
  // only declines to predict a route there.
  EXPECT_TRUE(rig.Send(land));
  EXPECT_EQ(rig.CI().clientMoveSeq, static_cast<uint16_t>(seq + 1));
  EXPECT_EQ(P().routeNext, -1);
  EXPECT_FALSE(P().awaitingServerRoute);

  // Once the shells in flight will sink the ship, the owner stands on the server position.
  const int replies = rig.CM().clientRoutesReceived;
  ASSERT_TRUE(rig.Send(start + Vec2{4, 1}));
  ASSERT_EQ(P().routeNext, 1);
  // Leaves the client's scope, as from here on the server and client worlds run together.
  scope_.reset();
  // Waits until the server has answered, so that the route dropped below is one it has confirmed.
  for (int i = 0; i < 20 && rig.CM().clientRoutesReceived == replies; ++i) rig.Step(1);
  ASSERT_EQ(P().routeNext, 1);
  {
    engine::World::Scope s(*rig.server);
    // Set on the server and carried to the client by the two steps that follow, so the prediction
    // learns of it from synchronised state.
    rig.ServerShip()->GetComponent<PlayerStatsOnline>()->pendingDamage = 100000;
  }
  rig.Step(2);
  EXPECT_EQ(P().routeNext, -1) << "the route was dropped";
  // The server still sails it (nothing stops a doomed player yet); the prediction only
  // reckons from the server position now.
  EXPECT_LT(Vec2::Distance(P().predictedPos, rig.CM().basePos.Value()), 0.2f);
}

TEST(OwnShipMapChange, CompletedChangeStandsThePredictionOnTheNewPosition) {
  test::PredictionRig rig;
  const Vec2 edge = IsoSeaGrid::Snap(rig.OnMap(1, 1, {66, 131.5f}));
  // The ship starts 3 units short of the edge and sails there, so the client has had a predicted
  // route before the map changes.
  rig.Teleport(edge - Vec2{0, 3});
  ASSERT_TRUE(rig.Send(edge));
  for (int i = 0; i < 200 && (i < 5 || rig.SM().DebugHasWaypoint()); ++i) rig.Step(1);
  rig.Step(5);
  {
    engine::World::Scope s(rig.client());
    // Sent from the client as a command; the loop below waits until the client itself counts the
    // change as finished.
    rig.ClientShip()->GetComponent<MapTransitionOnline>()->CmdChangeMap();
  }
  auto* transition = rig.ClientShip()->GetComponent<MapTransitionOnline>();
  for (int i = 0; i < 200 && transition->clientMapChangesFinished == 0; ++i) rig.Step(1);
  ASSERT_EQ(transition->clientMapChangesFinished, 1);
  EXPECT_EQ(rig.ClientShip()->GetComponent<MapLocationOnline>()->MapCode(), "3/1");
  // The server's landing point is the reference. The synchronised position, the predicted one and
  // the one shown must all equal it, or the ship would slide in from its place on the old map.
  const Vec2 landed = rig.SM().ServerBasePos();
  EXPECT_EQ(rig.CM().basePos.Value(), landed);
  EXPECT_EQ(rig.P().routeNext, -1);
  EXPECT_EQ(rig.P().predictedPos, landed);
  EXPECT_EQ(rig.Shown(), landed) << "the own ship stands at the landing point";
}

}  // namespace

namespace {

TEST(OwnShipHost, LandClickStopsTheShipOnAHostAndNothingPredicts) {
  // Declared before the world that is given its path, so the directory outlives it.
  test::TempDir dir;
  auto world = test::MakeMapsWorld(test::LoginClientOptions("host", dir.path()));
  engine::World& w = *world;
  engine::World::Scope s(w);
  ASSERT_NE(test::StartTestHost(w), nullptr);
  // On a host the same world is both server and client, so it is passed for both sides.
  ASSERT_TRUE(test::StepUntilLoggedIn([&] { w.Step(0.02); }, [&] { return test::AtSea(w, w); }));
  auto* lp = net::NetworkClient::For(w).localPlayer();
  ASSERT_NE(lp, nullptr);
  engine::GameObject* ship = lp->Owner();
  auto* mover = ship->GetComponent<ShipMovement>();
  // The mover's own click handler, which click-to-move switches off.
  ship->GetComponent<ClickToMoveHandler>()->SetEnabled(false);
  mover->acceptPlayerInput = true;
  const Vec2 start = IsoSeaGrid::Snap(mover->GetMyMapBounds().min().xy() + Vec2{60, 70});
  mover->ServerClearTargetPosition({start.x, start.y, 0});
  auto* camObj = w.CreateObject("Main Camera");
  camObj->transform().SetPosition({start.x, start.y, -10});
  auto* cam = camObj->AddComponent<render::Camera>();
  cam->orthographicSize = 6;
  const Vec2 land = mover->GetMyMapBounds().min().xy() + Vec2{26, 55};
  ASSERT_TRUE(WorldBlocker::IsBlocked(land));

  // Gives the ship a course, so that the click on land has something to stop.
  mover->MoveToWorld({start.x + 5, start.y + 2, 0});
  for (int i = 0; i < 5; ++i) w.Step(0.02);
  ASSERT_TRUE(mover->DebugHasWaypoint());
  EXPECT_FALSE(ship->GetComponent<ShipLocalPrediction>()->ShouldPredict()) << "the host owns the position";
  auto& in = render::Input::Of(w);
  in.QueueMouseMove(cam->WorldToScreenPoint({land.x, land.y, 0}));
  in.QueueMouseButton(0, true);
  auto* input = ship->GetComponent<ShipMovementInput>();
  // Read after the click is queued but before the step that handles it, so any command sent would
  // show as a changed number.
  const uint16_t seq = input->clientMoveSeq;
  // A single step must be enough: the host's input stops the mover directly, with no command or
  // reply in between.
  w.Step(0.02);
  EXPECT_FALSE(mover->DebugHasWaypoint()) << "stopped at once";
  EXPECT_EQ(input->clientMoveSeq, seq) << "and no command";
}

}  // namespace
