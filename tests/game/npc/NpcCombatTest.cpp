// The computer ship's gun on the server with player ships of the real template: target
// picking by distance and visibility, the cooldown and the patrol pause, the damage roll,
// retaliation and a smoked gun.
#include <gtest/gtest.h>

#include <vector>

#include "NpcRig.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/NpcCombatController.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::NpcRig;
using test::Part;

// Two player ships and one computer ship whose gun the tests fire by hand. The gun's ship sits to
// the left of A at a distance set by At, while B lies 30 away from A and so stays out of reach,
// which leaves A as the one possible target unless a test moves B. Tick and At enter the server's
// world themselves.
class NpcGun : public ::testing::Test {
 protected:
  NpcGun() {
    a = rig.MakeShip(211);
    b = rig.MakeShip(212);
    pa = rig.Place(a, {0, 0});
    rig.Place(b, {0, 30});
    npc = rig.MakeNpc("Gunner", 5000, 0);
    gun = Part<NpcCombatController>(npc->Owner());
    // At 20 nothing can be picked yet, so a test starts without a target until it moves the ship
    // closer.
    At(20);
  }
  // Puts the computer ship `d` to the left of A.
  void At(float d) {
    engine::World::Scope s(rig.w.world());
    npc->Owner()->transform().SetPosition({pa.x - d, pa.y, 0});
  }
  void Tick() {
    engine::World::Scope s(rig.w.world());
    gun->Tick();
  }
  // Declared first, so the worlds exist before the ships are made and outlive the members that
  // point into them.
  NpcRig rig;
  CombatShip a, b;
  engine::Vec3 pa;
  NpcIdentityOnline* npc = nullptr;
  NpcCombatController* gun = nullptr;
};

TEST_F(NpcGun, DistancesDecidePickingAndFiring) {
  struct Case { float d; bool picked; int shots; };
  // Picking reaches further than firing: at 14 A is picked but not shot at, at 12 both happen, and
  // at exactly 15 A is no longer picked.
  for (const Case& k : std::vector<Case>{{14, true, 0}, {12, true, 1}, {15, false, 0}, {15.5f, false, 0}}) {
    SCOPED_TRACE(k.d);
    // The target, the cooldown and the shot count would otherwise carry over from the row before.
    gun->currentTarget.Reset();
    gun->nextAttackTime = 0;
    gun->serverShotsFired = 0;
    At(k.d);
    Tick();
    EXPECT_EQ(gun->CurrentTarget() == a.go, k.picked);
    EXPECT_EQ(gun->serverShotsFired, k.shots);
  }
  // Held at 12: one shot per cooldown, each pausing the patrol 3.5 s.
  gun->currentTarget.Reset();
  gun->nextAttackTime = 0;
  gun->serverShotsFired = 0;
  At(12);
  const double start = rig.Now();
  Tick();
  EXPECT_NEAR(npc->patrolPausedUntil, start + 3.5, 0.01);
  // 2.9 s after the shot the gun is still cooling. The 0.2 s further down make it 3.1 s, and the
  // second shot goes off.
  rig.w.StepSeconds(2.9, 0.05);
  Tick();
  EXPECT_EQ(gun->serverShotsFired, 1);
  rig.w.StepSeconds(0.2, 0.05);
  Tick();
  EXPECT_EQ(gun->serverShotsFired, 2);
  // Moving away to 15.5 drops the target.
  At(15.5f);
  Tick();
  EXPECT_FALSE(gun->HasLiveTarget());
}

TEST_F(NpcGun, AShotLandsAfterItsFlightEvenOnAnInvisibleTarget) {
  At(10);
  auto* stats = Part<PlayerStatsOnline>(a.go);
  const int before = stats->currentHp;
  Tick();
  {
    engine::World::Scope s(rig.w.world());
    Part<PlayerItemInventoryOnline>(a.go)->ServerSetInvisible(true);
  }
  // The shot is already in flight. This tick drops the target, yet the damage must still arrive.
  Tick();
  EXPECT_FALSE(gun->HasLiveTarget()) << "an invisible player is not kept";
  rig.w.StepSeconds(1.0, 0.05);
  EXPECT_LT(stats->currentHp, before);
  // Clears the cooldown, so that it cannot be the reason why no target is picked.
  gun->nextAttackTime = 0;
  Tick();
  EXPECT_FALSE(gun->HasLiveTarget()) << "nor picked";
}

TEST_F(NpcGun, DamageRollsCoverTheRangeInclusively) {
  engine::World::Scope s(rig.w.world());
  struct Case { int lo, hi; std::string ammo; int wantLo, wantHi; };
  // Swapped bounds roll like ordered ones, and two zeros without ammo give a flat 100. The -1
  // marks a row whose expected value is read from the ammo table.
  for (const Case& k : std::vector<Case>{{150, 200, "", 150, 200}, {200, 150, "", 150, 200}, {0, 0, "", 100, 100},
                                        {0, 0, "ball", -1, -1}}) {
    gun->minDamage = k.lo;
    gun->maxDamage = k.hi;
    gun->ammoId = k.ammo;
    int lo = 1 << 30, hi = -1;
    // With 51 possible values, 2000 even rolls make missing either end practically impossible.
    for (int i = 0; i < 2000; ++i) {
      const int d = gun->RollDamage();
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    const int ball = AmmoDatabase::Instance()->GetAmmo("ball")->damagePerCannon;
    EXPECT_EQ(lo, k.wantLo < 0 ? ball : k.wantLo);
    EXPECT_EQ(hi, k.wantHi < 0 ? ball : k.wantHi);
  }
}

TEST_F(NpcGun, RetaliationOnlyWithoutAValidTarget) {
  At(10);
  rig.Hit(npc, 10, &a);
  EXPECT_EQ(gun->CurrentTarget(), a.go) << "turns on its attacker";
  {
    engine::World::Scope s(rig.w.world());
    // B now lies 2 from the gun and A 10, so even a nearer attacker must not take over a valid
    // target.
    b.go->transform().SetPosition({pa.x - 12, pa.y, 0});
  }
  rig.Hit(npc, 10, &b);
  EXPECT_EQ(gun->CurrentTarget(), a.go) << "keeps a valid target";
}

TEST_F(NpcGun, ASmokedShipHoldsFire) {
  At(10);
  {
    engine::World::Scope s(rig.w.world());
    npc->smokeEndTime = NetworkTimeNow() + 5;
  }
  Tick();
  EXPECT_FALSE(gun->HasLiveTarget());
  EXPECT_EQ(gun->serverShotsFired, 0);
  // Steps just past the 5 s of smoke, after which the same ship at the same distance is picked
  // again.
  rig.w.StepSeconds(5.1, 0.1);
  gun->nextAttackTime = 0;
  Tick();
  EXPECT_EQ(gun->CurrentTarget(), a.go);
}

}  // namespace
}  // namespace tdw
