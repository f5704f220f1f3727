// Smoke and slow on the real templates: smoke end times on players, computer ships and
// towers, the refusals, the mover holding a smoked ship; the slow's factor, end and duration
// as a table of applications, its return to exactly 1, and the owner's slow slot.
#include <gtest/gtest.h>

#include "ItemRig.h"
#include "game/common/ServerGuard.h"
#include "game/guild/IslandTowerIdentity.h"
#include "support/TowerSpawn.h"
#include "game/items/PlayerSlowEffectOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/npc/NpcRig.h"
#include "game/panels/hud/ActiveBuffUI.h"

namespace tdw {
namespace {

using test::Part;

class SmokeSlow : public ::testing::Test, public test::NpcRig {
 protected:
  // Opens its own scope on the server's world, so a test can read the network time between steps
  // without holding a scope itself.
  double Now() {
    engine::World::Scope s(w.world());
    return NetworkTimeNow();
  }
};

// The second smoke is applied at 1 s for 2 s and would end at 3 s, before the first one's 5 s, so
// the end stays at t + 5.
TEST_F(SmokeSlow, SmokeKeepsTheLaterEndAndEndsAtItsEndTime) {
  engine::GameObject* ship = MakeShip(91).go;
  engine::World::Scope s(w.world());
  const double t = NetworkTimeNow();
  ASSERT_TRUE(SmokeBomb::ServerApply(ship, 5));
  w.StepSeconds(1, 0.0625);
  ASSERT_TRUE(SmokeBomb::ServerApply(ship, 2));
  EXPECT_DOUBLE_EQ(SmokeBomb::EndTime(ship), t + 5);
  EXPECT_TRUE(SmokeBomb::IsSmoked(ship));
  EXPECT_TRUE(SmokeBomb::IsSmoked(Part<PlayerStatsOnline>(ship)));
  EXPECT_TRUE(Part<ShipMovement>(ship)->ShipRefusesOrders()) << "a smoked ship ignores move orders";
  // Writes the end straight to the present time. No step follows, so the clock stands exactly on
  // the boundary, and smoke lasts only while the time is below its end.
  Part<PlayerStatsOnline>(ship)->smokeEndTime = NetworkTimeNow();
  EXPECT_FALSE(SmokeBomb::IsSmoked(ship)) << "not smoked at exactly the end time";
  EXPECT_FALSE(Part<ShipMovement>(ship)->ShipRefusesOrders());

  // The refusals change nothing.
  EXPECT_FALSE(SmokeBomb::ServerApply(ship, 0));
  EXPECT_FALSE(SmokeBomb::ServerApply(nullptr, 3));
  // The earlier smoke is already over here, so the false after the refusal shows that the dead
  // ship got no new one.
  Part<PlayerStatsOnline>(ship)->isDead = true;
  EXPECT_FALSE(SmokeBomb::ServerApply(ship, 3));
  EXPECT_FALSE(SmokeBomb::IsSmoked(ship));
  engine::GameObject* rock = w.world().CreateObject("Rock");
  EXPECT_FALSE(SmokeBomb::ServerApply(rock, 3));
  EXPECT_FALSE(SmokeBomb::IsSmoked(rock));
  // The cast picks the overload for components, since a bare nullptr would fit an object pointer
  // as well.
  EXPECT_FALSE(SmokeBomb::IsSmoked(static_cast<const engine::Component*>(nullptr)));
}

TEST_F(SmokeSlow, ComputerShipsAndTowersAreSmokedWhileTheyStand) {
  NpcIdentityOnline* npc = MakeNpc("Korsan", 500, 0);
  engine::World::Scope s(w.world());
  ASSERT_TRUE(SmokeBomb::ServerApply(&npc->gameObject(), 4));
  EXPECT_TRUE(SmokeBomb::IsSmoked(npc));
  EXPECT_TRUE(Part<ShipMovement>(&npc->gameObject())->OrderStatus().HeldStill())
      << "the movement tick holds a smoked computer ship";
  // At zero hit points a computer ship takes no new smoke, and its end is still read from its own
  // smokeEndTime.
  npc->currentHp = 0;
  EXPECT_FALSE(SmokeBomb::ServerApply(&npc->gameObject(), 9));
  EXPECT_DOUBLE_EQ(SmokeBomb::EndTime(&npc->gameObject()), npc->smokeEndTime.Value());

  auto* tower = test::SpawnTower(w.world(), {});
  ASSERT_TRUE(SmokeBomb::ServerApply(&tower->gameObject(), 3));
  // No step lies between the application and this read, so the full 3 s are still left.
  EXPECT_NEAR(SmokeBomb::EndTime(&tower->gameObject()) - NetworkTimeNow(), 3, 1e-9);
  tower->currentHp = 0;
  EXPECT_FALSE(SmokeBomb::ServerApply(&tower->gameObject(), 30));
}

// One ship serves for the whole table, so a row must leave it unslowed, with the factor back at 1,
// before the next begins.
TEST_F(SmokeSlow, SlowApplicationsAsATable) {
  struct Apply {
    double at;  // seconds after the start
    float factor, duration;
  };
  struct Row {
    std::vector<Apply> applies;
    float factor;        // the mover's factor after the last one
    double end;          // seconds after the start; 0: not slowed
    float lastDuration;  // 0: not checked
  };
  // A factor of 0.05 is raised to the floor of 0.1; a factor of 1 or a duration of 0 slows
  // nothing. Of two slows the stronger factor and the later end win, each on its own: 0.5 until 4
  // s, then 0.7 at 1 s until 3 s, keeps 0.5 and 4. The last duration is then the time left at the
  // second application, 4 - 1 = 3. In the final row the end moves to 1 + 4 = 5 and the duration is
  // 4.
  const std::vector<Row> rows = {
      {{{0, 0.05f, 3}}, 0.1f, 3, 3},
      {{{0, 1.0f, 3}}, 1.0f, 0, 0},
      {{{0, 0.5f, 0}}, 1.0f, 0, 0},
      {{{0, 0.5f, 4}, {1, 0.7f, 2}}, 0.5f, 4, 3},
      {{{0, 0.7f, 2}, {1, 0.5f, 4}}, 0.5f, 5, 4},
  };
  engine::GameObject* ship = MakeShip(92).go;
  auto* slow = Part<PlayerSlowEffectOnline>(ship);
  auto* mover = Part<ShipMovement>(ship);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    const double t = Now();
    double stepped = 0;
    for (const Apply& a : r.applies) {
      // Steps only the difference from the previous application; sixteen steps of 0.0625 make
      // exactly one second.
      w.StepSeconds(a.at - stepped, 0.0625);
      stepped = a.at;
      engine::World::Scope s(w.world());
      slow->ServerApplySlow(a.factor, a.duration);
    }
    EXPECT_FLOAT_EQ(mover->slowEffectMultiplier.Value(), r.factor);
    EXPECT_EQ(slow->IsSlowed(), r.end > 0);
    if (r.end > 0) {
      EXPECT_NEAR(slow->slowEndTime.Value() - t, r.end, 1e-6);
      EXPECT_NEAR(slow->lastSlowDuration.Value(), r.lastDuration, 1e-4);
      // Another effect changes the factor meanwhile; the end still restores exactly 1.
      mover->slowEffectMultiplier = 0.77f;
      // Runs the rest of the slow and a little over, so that a tick falls after the end: for the
      // final row 5 - 1 + 0.2 = 4.2 s.
      w.StepSeconds(r.end - stepped + 0.2, 0.0625);
      EXPECT_FALSE(slow->IsSlowed());
      EXPECT_EQ(slow->slowEndTime.Value(), 0.0);
    }
    EXPECT_EQ(mover->slowEffectMultiplier.Value(), 1.0f);
  }
}

TEST_F(SmokeSlow, TheOwnersStripShowsTheSlowSlotWhileItLasts) {
  auto& c = w.AddClient(93, Scene());
  engine::GameObject* ship = w.ServerShipOf(c);
  auto* slow = Part<PlayerSlowEffectOnline>(ship);
  ActiveBuffUI* strip = nullptr;
  {
    // The strip is looked up in the client's world, while the slow below is applied in the
    // server's.
    engine::World::Scope s(*c.world);
    strip = ActiveBuffUI::Instance();
  }
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->slowIcon);
  EXPECT_FALSE(strip->slowIcon->activeSelf());
  {
    engine::World::Scope s(w.world());
    slow->ServerApplySlow(0.5f, 3);
  }
  w.Sync();
  EXPECT_TRUE(strip->slowIcon->activeSelf());
  // Half a second beyond the 3 s slow leaves time for its end to reach the client and hide the
  // slot.
  w.StepSeconds(3.5);
  EXPECT_FALSE(strip->slowIcon->activeSelf());
}

}  // namespace
}  // namespace tdw
