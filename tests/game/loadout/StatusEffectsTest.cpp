// Freeze, frost, dizziness and their visuals: the frame rules as tables, the server's
// routines on a server world stepped by hand, and the ice seen by a connected owner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/combat/PlayerCombatOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "support/PlayerWorld.h"
#include "game/loadout/StatusEffectRules.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "net/NetworkTime.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using test::PlayerWorld;

// The frame, overlay and circle rules are called with plain values. Frames below collects what an
// ice sequence yields, up to a step limit, because a swinging sequence does not stop by itself.
// The server tests put a ship from MakeShip into a PlayerWorld, apply an effect, step the world by
// hand and read the state back. Freeze and dizziness both act on the ship's movement, so its
// waypoint is checked along with the effect's own flag.
std::vector<int> Frames(int count, int loopStart, int steps) {
  IceFrameSequence seq(count, loopStart);
  std::vector<int> out;
  int f = 0;
  // The limit is tested before Next, so no frame is drawn beyond it. A result shorter than the
  // limit means the sequence ended itself; with no frames the first Next fails and the list stays
  // empty.
  for (int i = 0; i < steps && seq.Next(f); ++i) out.push_back(f);
  return out;
}

TEST(IceFrames, PlaysOnceThenSwingsOrStops) {
  struct Case {
    const char* what;
    int count, loopStart, steps;
    std::vector<int> expect;
  };
  // A swing turns at both ends without showing the end frame twice: 5 frames with loop start 1 go
  // up to 4, then 3, 2, 1, then 2 again. The stopping cases ask for more steps than there are
  // frames, so their short lists prove the stop.
  const Case cases[] = {
      {"swing from frame 6", 8, 6, 13, {0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 6, 7, 6}},
      {"wider swing", 5, 1, 12, {0, 1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3}},
      {"loop start at the last frame stops there", 7, 6, 20, {0, 1, 2, 3, 4, 5, 6}},
      {"loop start beyond the last frame stops there", 4, 9, 20, {0, 1, 2, 3}},
      {"negative loop start swings from 0", 3, -2, 8, {0, 1, 2, 1, 0, 1, 2, 1}},
      {"one frame", 1, 6, 5, {0}},
      {"no frames", 0, 6, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Frames(c.count, c.loopStart, c.steps), c.expect);
  }
}

TEST(IceOverlay, FitsTheShipOrGivesUp) {
  IceOverlayInputs in;
  in.shipSize = {2.0f, 1.2f};
  in.shipCenter = {0.1f, 0.2f, 0};
  in.iceWidth = 4.0f;
  in.iceSortingOrder = 3;
  in.shipSortingOrder = 10;
  IceOverlayFit fit;
  ASSERT_TRUE(FitIceOverlay(in, fit));
  // The ice is scaled by its visible part, 0.51 of the picture's width, to cover 1.35 times the
  // ship's width: 2.7 / 2.04, about 1.32.
  EXPECT_FLOAT_EQ(fit.scale, 2.0f * 1.35f / (4.0f * 0.51f));
  // The higher of the ice's own order and the ship's plus 20: 3 against 10 + 20 gives 30.
  EXPECT_EQ(fit.sortingOrder, 30);
  EXPECT_FLOAT_EQ(fit.alpha, 0.92f);
  EXPECT_FLOAT_EQ(fit.localPosition.y, 0.2f);
  in.iceSortingOrder = 50;
  ASSERT_TRUE(FitIceOverlay(in, fit));
  EXPECT_EQ(fit.sortingOrder, 50) << "an ice order above the ship's + 20 stays";

  struct Bad {
    const char* what;
    Vec2 ship;
    float iceWidth, fraction;
  };
  for (const Bad& b : {Bad{"tiny ship sprite", {0.005f, 0.009f}, 4, 0.51f}, Bad{"tiny ice", {2, 1}, 0.01f, 0.51f},
                       Bad{"no width fraction", {2, 1}, 4, 0.0f}}) {
    SCOPED_TRACE(b.what);
    // Starts from inputs that have just been fitted, so the refusal comes from the values replaced
    // below.
    IceOverlayInputs bad = in;
    bad.shipSize = b.ship;
    bad.iceWidth = b.iceWidth;
    bad.iceBlobWidthFraction = b.fraction;
    IceOverlayFit untouched;
    // A marker value: a refused fit must leave the caller's result as it was.
    untouched.scale = 7;
    EXPECT_FALSE(FitIceOverlay(bad, untouched));
    EXPECT_FLOAT_EQ(untouched.scale, 7);
  }
}

// The circle is flattened to 0.35 of its height. Sprite 0 at 30 degrees sits at x = 0.866 x 0.45 =
// 0.39 and y = 0.35 + 0.5 x 0.45 x 0.35 = 0.429.
TEST(DizzySprites, SitNinetyDegreesApartOnAFlatCircle) {
  const float r = 0.45f, y = 0.35f;
  std::vector<Vec3> p;
  for (int i = 0; i < 4; ++i) p.push_back(DizzyRendererPosition(30.0f, i, 4, r, y));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const float a = (30.0f + 90.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
    EXPECT_NEAR(p[static_cast<size_t>(i)].x, std::cos(a) * r, 1e-5);
    EXPECT_NEAR(p[static_cast<size_t>(i)].y, y + std::sin(a) * r * 0.35f, 1e-5);
    // Every point lies on the ellipse of width 2r and height 0.7r around (0, y).
    const float ex = p[static_cast<size_t>(i)].x / r, ey = (p[static_cast<size_t>(i)].y - y) / (r * 0.35f);
    EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4);
  }
  // Opposite renderers mirror each other through the centre.
  EXPECT_NEAR(p[0].x, -p[2].x, 1e-5);
  EXPECT_NEAR(p[1].y - y, -(p[3].y - y), 1e-5);
}

// Plain pointers into a ship of the PlayerWorld, to be used only while that world lives.
struct ServerShip {
  engine::GameObject* go;
  PlayerFreezeEffectOnline* freeze;
  PlayerDizzyEffectOnline* dizzy;
  ShipMovement* mover;
};

ServerShip MakeShip(PlayerWorld& w, int accountId = 7) {
  auto* g = w.NewShip();
  w.Spawn(g, accountId);
  return {g, test::Part<PlayerFreezeEffectOnline>(g), test::Part<PlayerDizzyEffectOnline>(g),
          test::Part<ShipMovement>(g)};
}

TEST(PlayerFreeze, ASecondFreezeReplacesTheRemainingTime) {
  PlayerWorld w;
  ServerShip s = MakeShip(w);
  s.freeze->ServerApplyFreeze(0);
  s.freeze->ServerApplyFreeze(-1);
  EXPECT_FALSE(s.freeze->isFrozen) << "non-positive durations are ignored";
  // Gives the ship a waypoint first, so that the freeze has a movement to end.
  s.mover->MoveToWorld({20, 20, 0});
  s.freeze->ServerApplyFreeze(5);
  EXPECT_TRUE(s.freeze->isFrozen);
  EXPECT_FALSE(s.mover->DebugHasWaypoint()) << "a frozen ship stops at once";
  w.StepSeconds(1.0);
  // Comes 1 s into the 5 s freeze, when 4 s are left. The new 3 s replace them, so the ship is
  // still frozen after 2.9 s and free after 3.1 s.
  s.freeze->ServerApplyFreeze(3);
  w.StepSeconds(2.9);
  EXPECT_TRUE(s.freeze->isFrozen);
  w.StepSeconds(0.2);
  EXPECT_FALSE(s.freeze->isFrozen) << "3 s after the second freeze, not 4 s";
}

// Unlike a freeze, a frost keeps the later of its two ends: 2 s, 0 s or -4 s from now all lie
// before the 6 s already set, while 10 s extends it. Clearing is the way to end it early, and sets
// the end to 0.
TEST(PlayerFreeze, FrostIsNeverShortened) {
  PlayerWorld w;
  ServerShip s = MakeShip(w);
  const double now = net::NetworkTime::time();
  s.freeze->ServerSetFrostDebuff(6);
  const double end = s.freeze->frostDebuffEndTime;
  EXPECT_NEAR(end, now + 6, 1e-6);
  struct Case {
    const char* what;
    float seconds;
  };
  for (const Case& c : {Case{"shorter", 2}, Case{"negative", -4}, Case{"zero", 0}}) {
    SCOPED_TRACE(c.what);
    s.freeze->ServerSetFrostDebuff(c.seconds);
    EXPECT_DOUBLE_EQ(s.freeze->frostDebuffEndTime, end);
  }
  s.freeze->ServerSetFrostDebuff(10);
  EXPECT_GT(s.freeze->frostDebuffEndTime, end);
  s.freeze->ServerClearFrostDebuff();
  EXPECT_EQ(s.freeze->frostDebuffEndTime, 0);
}

TEST(PlayerDizzy, RandomMovesStayInsideTheShipsOwnMap) {
  struct Case {
    float duration;
    int moves;
  };
  for (const Case& c : {Case{1.0f, 0}, Case{3.0f, 2}}) {
    SCOPED_TRACE(c.duration);
    PlayerWorld w;
    ServerShip s = MakeShip(w);
    test::Part<MapLocationOnline>(s.go)->ServerSetMap(2, 2);
    s.mover->ForceSetPosition({460, 60, 0});
    auto* combat = s.go->GetComponent<PlayerCombatOnline>();
    // Attacking is switched on beforehand, so that the check after the dizziness starts has
    // something to see ended.
    combat->autoAttacking = true;
    const MapBox own = MapGridLayout::Instance()->GetMapBounds(2, 2);
    s.dizzy->ServerApplyDizzy(c.duration);
    EXPECT_TRUE(s.dizzy->isDizzy);
    EXPECT_FALSE(combat->IsAttacking()) << "a dizzy ship stops attacking";
    EXPECT_TRUE(s.mover->ShipRefusesOrders());
    int seen = 0;
    // Runs half a second past the end in frames of 1/60 s. The mover remembers only its last
    // destination, so each new random move is checked in the frame that counts it.
    for (double t = 0; t < c.duration + 0.5; t += 1.0 / 60) {
      w.Step(1, 1.0 / 60);
      if (s.dizzy->serverRandomMoves > seen) {
        seen = s.dizzy->serverRandomMoves;
        const Vec2 d = s.mover->debugLastDestination;
        // Destinations keep 3 units away from each border of the ship's own map.
        EXPECT_GE(d.x, own.min().x + 3);
        EXPECT_LE(d.x, own.max().x - 3);
        EXPECT_GE(d.y, own.min().y + 3);
        EXPECT_LE(d.y, own.max().y - 3);
      }
    }
    // A dizziness of 1 s ends before the first random move, and one of 3 s has room for two.
    EXPECT_EQ(s.dizzy->serverRandomMoves, c.moves);
    EXPECT_FALSE(s.dizzy->isDizzy);
    EXPECT_FALSE(s.mover->DebugHasWaypoint()) << "the end stops the ship";
  }
}

}  // namespace
}  // namespace tdw
