// Auto-attack on the server with ships of the real template: the start checks and their
// order, reload groups and their edge cases, the range gate, ammunition per cannon, doomed
// shooters and targets, towers, targets gone during the flight, the shooter's own stop, and
// the status ammunition on the fake clock.
#include <gtest/gtest.h>

#include <cmath>

#include "CombatRig.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/combat/CombatRange.h"
#include "game/guild/IslandTowerIdentity.h"
#include "support/TowerSpawn.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {

// The attack orders the server's behaviour profile of the account holds.
int AttackReports(int accountId) {
  // An account without a profile counts as zero reports, so a before-and-after difference also
  // holds when the profile first appears in between.
  const BotBehaviorProfile* p = BotDetectionSystem::ProfileOf(accountId);
  return p ? p->attackCount : 0;
}


using test::CombatRig;
using test::CombatShip;
using test::TestCannon;

// Shooter a and target b stand 4 apart on the x axis, and one world step has run before each test
// body starts. Tests add further ships themselves.
class CombatServer : public ::testing::Test {
 protected:
  CombatServer() {
    a = rig.MakeShip(101);
    b = rig.MakeShip(102);
    // The returned positions are kept because the tower test spawns its tower at pb, where b
    // stands, and so gets the same flight distance.
    pa = rig.Place(a, {0, 0});
    pb = rig.Place(b, {4, 0});
    rig.w.Step();
  }
  // Measured with CombatRange from the live transforms instead of assuming the 4 used for placing,
  // so cannon ranges derived from it fall on the intended side of the range gate.
  float Distance() { return CombatRange::Distance(a.go->transform().position(), b.go->transform().position()); }
  // Time advances in steps of 0.05 s, so an event can show up one step late. Waits therefore end a
  // little past the expected moment: 1.55 or 1.6 s for a landing.
  void Seconds(double s) { rig.w.StepSeconds(s, 0.05); }
  // The rounds of "ball" the shooter holds.
  int Balls(const CombatShip& s) { return s.ammo->GetAmmoAmount("ball"); }

  CombatRig rig;
  CombatShip a, b;
  engine::Vec3 pa, pb;
};

TEST_F(CombatServer, ASalvoIsReservedAtFireTimeAndLandsAfterItsFlight) {
  rig.Equip(a, "cannon_long", 10);  // range 20, reload 8
  const int hp = b.stats->currentHp;
  rig.Attack(a, b);
  engine::World::Scope s(rig.w.world());
  ASSERT_TRUE(a.combat->IsAutoAttacking());
  EXPECT_EQ(a.combat->ServerAutoTarget(), b.go);
  // The amount is read back, not computed here, because damage varies per salvo. Comparing the
  // landing with this value ties the two ends of the flight together.
  const int reserved = b.stats->pendingDamage;
  EXPECT_GT(reserved, 0) << "reserved when fired";
  EXPECT_EQ(b.stats->currentHp, hp);
  EXPECT_EQ(Balls(a), 1000 - 10) << "one round per cannon";
  ASSERT_EQ(a.combat->pendingCannonReservations.size(), 1u);
  EXPECT_NEAR(a.combat->GetNextFireTime(), rig.Now() + 8, 1e-6);
  // The two waits bracket the landing: nothing at 1.4 s, everything by 1.6 s. The 8 s reload is
  // far from over, so the hull difference comes from one salvo.
  Seconds(1.4);
  EXPECT_EQ(b.stats->currentHp, hp);
  Seconds(0.2);
  EXPECT_EQ(b.stats->pendingDamage, 0);
  EXPECT_EQ(b.stats->currentHp, hp - reserved) << "the reserved amount is what lands";
  EXPECT_TRUE(a.combat->pendingCannonReservations.empty());
  EXPECT_EQ(Balls(a), 990) << "nothing fired while the group reloads";
}

TEST_F(CombatServer, StartChecksRefuseInTheirOrderAndChangeNothing) {
  rig.Equip(a, "cannon_long", 5);
  engine::World::Scope s(rig.w.world());
  struct Case {
    const char* what;
    // All cases share the same ships, so undo has to restore exactly what arrange changed. A
    // leftover would let a later case pass for the wrong reason and would fail the final start.
    std::function<void()> arrange, undo;
    bool fromClient;
    // May be null: the case without a target passes nullptr on purpose.
    engine::GameObject* target;
    // Shows on which side of the bot report a check sits. A client order refused before the report
    // leaves the count alone; one refused after it adds one.
    bool reportsToBots;
  };
  auto* dizzy = a.go->GetComponent<PlayerDizzyEffectOnline>();
  auto* items = b.go->GetComponent<PlayerItemInventoryOnline>();
  auto* loc = b.go->GetComponent<MapLocationOnline>();
  // With client orders, the sunk, dizzy and smoked cases are refused before the report, the others
  // after it. The case with shots in flight is a server order, so its missing report says nothing
  // about its place in the order.
  const Case cases[] = {
      {"a sunk shooter", [&] { a.stats->isDead = true; }, [&] { a.stats->isDead = false; }, true, b.go, false},
      {"a dizzy shooter", [&] { dizzy->isDizzy = true; }, [&] { dizzy->isDizzy = false; }, true, b.go, false},
      {"a smoked target", [&] { b.stats->smokeEndTime = rig.Now() + 5; }, [&] { b.stats->smokeEndTime = 0; }, true, b.go,
       false},
      {"no target (still reported)", [] {}, [] {}, true, nullptr, true},
      {"an invisible target", [&] { items->invisibleActive = true; }, [&] { items->invisibleActive = false; }, true, b.go,
       true},
      {"a target whose shots in flight sink it", [&] { b.stats->pendingDamage = b.stats->currentHp.Value(); },
       [&] { b.stats->pendingDamage = 0; }, false, b.go, false},
      {"the own ship without heal ammunition", [] {}, [] {}, true, a.go, true},
      {"a non-PvP map", [&] { a.go->GetComponent<MapLocationOnline>()->ServerSetMap(1, 1); },
       [&] { a.go->GetComponent<MapLocationOnline>()->ServerSetMap(CombatRig::kPvpMap, 1); }, true, b.go, true},
      {"another map", [&] { loc->ServerSetMap(4, 1); }, [&] { loc->ServerSetMap(CombatRig::kPvpMap, 1); }, true, b.go, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The count grows over the cases, so each one compares with its own starting value.
    const int reportsBefore = AttackReports(101);
    c.arrange();
    a.combat->ServerStartAutoAttack(c.target, c.fromClient);
    EXPECT_FALSE(a.combat->IsAutoAttacking());
    // A refused start must leave no target behind either; 0 means none.
    EXPECT_EQ(a.combat->autoTarget, 0u);
    EXPECT_EQ(Balls(a), 1000) << "nothing fired";
    EXPECT_EQ(AttackReports(101) - reportsBefore, c.reportsToBots ? 1 : 0);
    c.undo();
  }
  a.combat->ServerStartAutoAttack(b.go, false);
  EXPECT_TRUE(a.combat->IsAutoAttacking()) << "every check passes once the faults are undone";
}

TEST_F(CombatServer, TowersOfTheOwnGuildAreRefusedAndOneThatTurnsDuringTheFlightIsSpared) {
  rig.Equip(a, "cannon_long", 5);
  // The account's guild (none) is applied a second after the start; the test's own guild
  // id comes after it.
  rig.w.StepUntil([&] { return a.go->GetComponent<PlayerGuildOnline>()->guildDataLoaded; });
  engine::GameObject* towerObject;
  IslandTowerIdentity* tower;
  {
    engine::World::Scope s(rig.w.world());
    auto* map = a.go->GetComponent<MapLocationOnline>();
    // The tower gets the shooter's own map number and layer, so the different-map check cannot be
    // what refuses it.
    tower = test::SpawnTower(rig.w.world(), pb, 0, 5000, map->mapNumber, map->mapLayer);
    towerObject = &tower->gameObject();
    a.go->GetComponent<PlayerGuildOnline>()->guildId = 7;
    tower->ownerGuildId = 7;
    a.combat->ServerStartAutoAttack(towerObject, false);
    EXPECT_FALSE(a.combat->IsAutoAttacking()) << "own guild's tower";
    // With guild 7 against owner 8 the same call succeeds, which shows that ownership alone caused
    // the refusal above.
    tower->ownerGuildId = 8;
    a.combat->ServerStartAutoAttack(towerObject, false);
    ASSERT_TRUE(a.combat->IsAutoAttacking());
    EXPECT_GT(tower->pendingDamage, 0);
    tower->ownerGuildId = 7;  // taken by the shooter's guild while the shot flies
  }
  // Read after firing but before the landing. Firing only raises pendingDamage, so this is still
  // the full hull.
  const int hp = tower->currentHp;
  Seconds(1.6);
  EXPECT_EQ(tower->currentHp, hp) << "not damaged";
  EXPECT_EQ(tower->pendingDamage, 0) << "the reservation is given back";
  EXPECT_FALSE(a.combat->IsAutoAttacking()) << "the attack stops at the next check";
}

TEST_F(CombatServer, ATargetGoneOrSunkDuringTheFlightOnlyReleasesItsReservation) {
  rig.Equip(a, "cannon_long", 5);
  rig.Attack(a, b);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_EQ(a.combat->pendingCannonReservations.size(), 1u);
    // The hull is emptied directly while the salvo is under way. On arrival the reservation must
    // go back to 0 without pushing the hull below 0.
    b.stats->currentHp = 0;  // sunk by someone else meanwhile
  }
  Seconds(1.6);
  EXPECT_EQ(b.stats->pendingDamage, 0);
  EXPECT_EQ(b.stats->currentHp, 0);
  EXPECT_TRUE(a.combat->pendingCannonReservations.empty());
  // A target destroyed in flight.
  CombatShip c = rig.MakeShip(103);
  rig.Place(c, {3, 3});
  rig.Attack(a, c);
  {
    engine::World::Scope s(rig.w.world());
    // The first salvo was fired about 1.6 s ago and the reload is 8 s, so the new order alone does
    // not fire. Clearing both the per-group times and the combined time makes the group ready, and
    // the direct call fires at once.
    a.combat->nextFireTimePerCannon.clear();
    a.combat->nextFireTime = 0;
    a.combat->TryServerAttackAllReadyCannons();
    ASSERT_EQ(a.combat->pendingCannonReservations.size(), 1u);
    // From here on c.go must not be used; the test looks only at the shooter's own list, which has
    // to empty although its target is gone.
    rig.w.world().Destroy(c.go);
  }
  Seconds(1.6);
  EXPECT_TRUE(a.combat->pendingCannonReservations.empty());
}

// Two shooters on opposite sides reserve damage on the same victim, so pendingDamage is a sum.
// Resetting it to 0 when one shooter goes would wrongly drop the other's share.
TEST_F(CombatServer, StoppingTheShooterReleasesExactlyItsReservations) {
  CombatShip c = rig.MakeShip(103);
  rig.Place(c, {-4, 0});
  rig.Equip(a, "cannon_long", 5);
  rig.Equip(c, "cannon_long", 5);
  rig.Attack(a, b);
  rig.Attack(c, b);
  int fromC;
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_EQ(c.combat->pendingCannonReservations.size(), 1u);
    // Taken from c's own reservation, since the victim's total does not tell whose share is whose.
    fromC = c.combat->pendingCannonReservations[0].amount;
    const int both = b.stats->pendingDamage;
    ASSERT_GT(fromC, 0);
    rig.w.world().Destroy(a.go);
    rig.w.Step();
    EXPECT_EQ(b.stats->pendingDamage, fromC) << "only the stopped shooter's salvo is given back (was " << both << ")";
  }
  // The remaining salvo lands and settles its own share, bringing the total to exactly 0.
  Seconds(1.6);
  EXPECT_EQ(b.stats->pendingDamage, 0);
}

TEST_F(CombatServer, TheVictimsShieldIsLockedInAtFireTimeAndNotAppliedAgainOnLanding) {
  // Range 20, reload 3 s and hit chance 100, so no missed shots blur the expected amount.
  rig.UseCannons({TestCannon("exact", 20, 3.0f, 100)});
  rig.Equip(a, "exact", 10);
  auto* shield = b.go->GetComponent<PlayerItemInventoryOnline>();
  {
    engine::World::Scope s(rig.w.world());
    // Without critical hits, and with the lowest variance ratio at 1, the damage is a fixed number
    // that can be compared exactly.
    a.combat->critChance = 0;
    // No roll: 10 x 20 at full hit chance is 200, 201 with the 0.5 % cannon damage of the
    // default skin (1) the shooter wears.
    a.combat->damageVarianceMinRatio = 1;
    // Two charges make a second use visible: one is spent at fire time, and the landing must leave
    // the other.
    shield->itemAmounts.Set(PlayerItemInventoryOnline::ShieldItemId, 2);
    shield->shieldEnabled = true;
  }
  const int hp = b.stats->currentHp;
  rig.Attack(a, b);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_EQ(a.combat->pendingCannonReservations.size(), 1u);
    const auto& r = a.combat->pendingCannonReservations[0];
    // 201 less 10 % is 180.9, rounded to 181. Applying the shield again on landing would take off
    // only about 163.
    EXPECT_EQ(r.amount, 181) << "the shield's 10 % off, fixed when fired";
    EXPECT_TRUE(r.shieldUsed);
    EXPECT_EQ(shield->GetShieldAmount(), 1) << "one charge used at fire time";
    // Prevents further salvos but leaves the one in flight alone, which still lands below. This
    // differs from destroying the shooter, which gives its reservations back.
    a.combat->StopAttackServer();
  }
  Seconds(1.6);
  EXPECT_EQ(b.stats->currentHp, hp - 181) << "the landing applies the locked amount as it is";
  EXPECT_EQ(shield->GetShieldAmount(), 1);
}

TEST_F(CombatServer, ReadyGroupsInRangeFireAndTheOthersKeepTheirTime) {
  const float d = Distance();
  // Keeps the shorter range, d - 1.5, above 1 and thus a sensible value.
  ASSERT_GT(d, 2.5f);
  // Ranges d + 1 and d - 1.5 put the target inside the first and outside the second. Reloads are
  // grouped by whole milliseconds: 2.0 s and 2.0004 s both give key 2000, so those two kinds fire
  // together as 3 + 2 = 5 cannons.
  rig.UseCannons({TestCannon("near2000", d + 1, 2.0f), TestCannon("far5000", d - 1.5f, 5.0f),
                  TestCannon("near2000b", d + 1, 2.0004f)});
  rig.Equip(a, "near2000", 3);
  rig.Equip(a, "far5000", 4);
  rig.Equip(a, "near2000b", 2);
  rig.Attack(a, b);
  engine::World::Scope s(rig.w.world());
  EXPECT_EQ(Balls(a), 1000 - 5) << "the 2000 group (two kinds) fired, the 5000 group is out of range";
  EXPECT_EQ(a.combat->nextFireTimePerCannon.count(5000), 0u) << "keeps its ready time";
  // A time of 0 lies in the past, so the attack is checked again each frame and the far group can
  // fire as soon as the target comes into its range.
  EXPECT_EQ(a.combat->GetNextFireTime(), 0.0) << "a ready group: the next check is the next frame";
  rig.w.Step();
  // A further check changes nothing: the 2000 group is reloading and the 5000 group is still too
  // far away.
  EXPECT_EQ(Balls(a), 995);
  EXPECT_TRUE(a.combat->IsAutoAttacking());
}

TEST_F(CombatServer, TheRangeGateEndsTheAttackWhileEveryGroupReloads) {
  rig.Equip(a, "cannon_bronze", 5);  // range 8
  rig.Attack(a, b);
  ASSERT_TRUE(a.combat->IsAutoAttacking());
  // At 14 the target is beyond the range of 8. No group is ready for the next 2 s, so the stop
  // cannot come from a failed shot; the range has to be checked during the reload too.
  rig.Place(b, {14, 0});
  Seconds(0.3);
  EXPECT_FALSE(a.combat->IsAutoAttacking()) << "stopped inside the 0.25 s throttle, during the 2 s reload";
  EXPECT_EQ(a.combat->autoTarget, 0u);
  EXPECT_EQ(Balls(a), 995);
}

TEST_F(CombatServer, PerKindLimitAndShortAmmunition) {
  rig.UseCannons({TestCannon("big", 20, 3.0f), TestCannon("small", 20, 4.0f)});
  {
    engine::World::Scope s(rig.w.world());
    // Raised only so that 120 cannons can be mounted at all; lowering it afterwards leaves more
    // mounted than may fire.
    a.cannons->maxEquippedCannons = 300;
  }
  rig.Equip(a, "big", 120);
  {
    engine::World::Scope s(rig.w.world());
    a.cannons->maxEquippedCannons = 100;  // the limit falls below what is mounted
  }
  rig.Attack(a, b);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(Balls(a), 900) << "120 mounted, 100 fire";
    a.combat->StopAttackServer();
  }
  // 30 rounds: a ready group of 40 does not fire, one of 20 in the same check does.
  CombatShip c = rig.MakeShip(103), d = rig.MakeShip(104);
  rig.Place(c, {-4, 0});
  rig.Place(d, {-4, 4});  // b is doomed by a's salvo
  rig.Equip(c, "big", 40);
  rig.Equip(c, "small", 20);
  {
    engine::World::Scope s(rig.w.world());
    // 1000 - 970 leaves 30 rounds. The 40 big cannons need more than that and are skipped without
    // using any; the 20 small ones fire and leave 10.
    c.ammo->ServerRemoveAmmo("ball", 970);
    c.combat->ServerStartAutoAttack(d.go, false);
    EXPECT_EQ(Balls(c), 10);
    EXPECT_TRUE(c.combat->IsAutoAttacking());
    // No entry means the skipped group is still ready and was not charged a reload for a salvo it
    // did not fire.
    EXPECT_EQ(c.combat->nextFireTimePerCannon.count(3000), 0u);
    EXPECT_EQ(c.combat->nextFireTimePerCannon.count(4000), 1u);
  }
}

TEST_F(CombatServer, ADoomedShooterKeepsAttackingButFiresNothing) {
  rig.Equip(a, "cannon_bronze", 5);
  engine::World::Scope s(rig.w.world());
  // Reservations equal to the whole hull make a ship doomed. No real salvo stands behind this
  // amount, so the ship stays doomed and afloat for the whole test.
  a.stats->pendingDamage = a.stats->currentHp.Value();
  // A doomed shooter may still start, unlike a sunk one; the block applies to each shot, not to
  // the order.
  a.combat->ServerStartAutoAttack(b.go, false);
  EXPECT_TRUE(a.combat->IsAutoAttacking());
  Seconds(1);
  EXPECT_TRUE(a.combat->IsAutoAttacking());
  EXPECT_EQ(Balls(a), 1000);
}

TEST_F(CombatServer, HealAmmunitionMovesTheNextFireTimeToTheHealGroups) {
  rig.Equip(a, "cannon_bronze", 5);
  rig.Equip(a, "cannon_heal_light", 2);
  rig.Attack(a, b);
  engine::World::Scope s(rig.w.world());
  // The wait at this point comes from the bronze group. The heal cannons did not fire with "ball",
  // so they are ready once the ammunition changes.
  ASSERT_GT(a.combat->GetNextFireTime(), rig.Now());
  ASSERT_TRUE(a.ammo->ServerAddAmmo("heal_light", 50));
  a.ammo->selectedAmmoId = "heal_light";
  // Half the hull is missing, so the heal has something to restore.
  b.stats->currentHp = b.stats->maxHp / 2;
  rig.w.Step();
  // If the old bronze reload still set the time, the heal group would have to wait for it. Instead
  // it fires within one step: 2 of 50 rounds are used, and the next time follows its own 3 s
  // reload.
  EXPECT_NEAR(a.combat->GetNextFireTime(), rig.Now() + 3.0, 0.02) << "the heal group fired and reloads";
  EXPECT_EQ(a.ammo->GetAmmoAmount("heal_light"), 48);
  EXPECT_EQ(Balls(a), 995);
}

TEST_F(CombatServer, ASalvoThatDoomsAPlayerCreditsTheKillOnceAtFireTime) {
  CombatShip c = rig.MakeShip(103);
  rig.Place(c, {-4, 0});
  rig.Equip(a, "cannon_long", 10);
  rig.Equip(c, "cannon_long", 1);
  rig.Attack(c, b);  // a first salvo that does not doom
  int fromC;
  {
    engine::World::Scope s(rig.w.world());
    fromC = b.stats->pendingDamage;
    ASSERT_GT(fromC, 0);
    // The hull is 5 above c's reservation, so b is not doomed yet, and a's ten-cannon salvo is the
    // one that crosses the line.
    b.stats->currentHp = fromC + 5;
    ASSERT_FALSE(b.stats->IsDoomed());
    // Without this, c's silence later could be explained by its 8 s reload. Being ready, it holds
    // fire because its target is doomed, and its count stays at 999.
    c.combat->nextFireTimePerCannon.clear();  // c is ready again at once
    c.combat->nextFireTime = 0;
  }
  rig.Attack(a, b);
  engine::World::Scope s(rig.w.world());
  auto* pointsA = a.go->GetComponent<PlayerRankingStatsOnline>();
  auto* pointsC = c.go->GetComponent<PlayerRankingStatsOnline>();
  EXPECT_TRUE(b.stats->IsDoomed());
  EXPECT_GT(b.stats->killCreditedAt, 0) << "the fire time claims the kill";
  // The claim goes to the shooter whose reservation crossed the hull, not to the one who hit
  // first.
  EXPECT_EQ(b.stats->killClaimant.Get(), a.go);
  EXPECT_EQ(pointsA->battlePoint, 0) << "a claim pays nothing";
  EXPECT_EQ(b.stats->clientExplosionsPlayed, 0) << "the server plays nothing itself";
  rig.w.Step();
  EXPECT_EQ(b.stats->killClaimant.Get(), a.go) << "a doomed victim is not claimed again";
  EXPECT_FALSE(c.combat->IsAutoAttacking()) << "no shot is wasted on a doomed ship";
  EXPECT_EQ(Balls(c), 999);
  Seconds(1.6);
  EXPECT_TRUE(b.stats->isDead);
  EXPECT_EQ(pointsA->battlePoint, 20) << "the claimant is paid once, at the death";
  EXPECT_EQ(pointsC->battlePoint, 0);
  // The death settles the claim and clears its time, so the same kill cannot be paid again.
  EXPECT_EQ(b.stats->killCreditedAt, -1);
}

TEST_F(CombatServer, StatusAmmunitionOnTheFakeClock) {
  rig.Equip(a, "cannon_long", 10);
  engine::World::Scope s(rig.w.world());
  ASSERT_TRUE(a.ammo->ServerAddAmmo("ice", 100));
  a.ammo->selectedAmmoId = "ice";
  auto* freeze = b.go->GetComponent<PlayerFreezeEffectOnline>();
  const AmmoDefinition* ice = AmmoDatabase::Instance()->GetAmmo("ice");
  const AmmoDefinition* old = AmmoDatabase::Instance()->GetAmmo("Ammo_Ice");
  const AmmoDefinition* burning = AmmoDatabase::Instance()->GetAmmo("burning_ice");
  // The values are percentages for freezing and fractions for frost: "ice" freezes at 5 % and
  // burns 3 % of the salvo per tick, "burning_ice" 10 % and 5 %.
  EXPECT_EQ(a.combat->FreezeChanceFor(*ice), 5.0f);
  EXPECT_EQ(a.combat->FrostFractionFor(*ice), 0.03f);
  EXPECT_EQ(a.combat->FreezeChanceFor(*burning), 10.0f);
  EXPECT_EQ(a.combat->FrostFractionFor(*burning), 0.05f);
  EXPECT_EQ(a.combat->FreezeChanceFor(*old), 10.0f);
  EXPECT_FALSE(a.combat->IsFrostAmmo(*old)) << "Ammo_Ice freezes without frost";
  // Must follow the checks above, which expect the normal 5.
  a.combat->normalIceFreezeChance = 100;  // a certain freeze for the look at its effect
  rig.Attack(a, b);
  const int reserved = b.stats->pendingDamage;
  Seconds(1.55);
  const int afterHit = b.stats->currentHp;
  EXPECT_TRUE(freeze->isFrozen);
  // The debuff lasts 12.25 s from the landing. About 0.05 s of it has passed at this point, and
  // the tolerance covers two clock steps.
  EXPECT_NEAR(freeze->frostDebuffEndTime - rig.Now(), 12.25 - 0.05, 0.11);
  EXPECT_EQ(b.stats->pendingDamage, 0) << "frost reserves nothing";
  // A tick is 3 % of the salvo, rounded, and at least 1. The tiny subtraction makes exact halves
  // round down: 50 reserved gives 1.5 and so 1, while 10 gives 0.3 and is lifted to 1.
  const int tick = std::max(1, static_cast<int>(std::lround(0.03 * reserved - 1e-9)));
  // The next salvo would be due after 8 s, in the middle of the ticks, and would spoil the hull
  // comparison. The frost already on the target keeps running.
  a.combat->StopAttackServer();
  for (int i = 1; i <= 3; ++i) {
    Seconds(4);
    EXPECT_EQ(b.stats->currentHp, afterHit - i * tick) << "tick " << i;
  }
  // Ticks come 4, 8 and 12 s after the landing. A fourth at 16 s would lie past the 12.25 s
  // debuff.
  Seconds(4);
  EXPECT_EQ(b.stats->currentHp, afterHit - 3 * tick) << "three ticks";
}

TEST_F(CombatServer, HeartbreakerMakesASurvivorDizzyAndAFrostTickThatSinksCreditsTheKill) {
  rig.Equip(a, "cannon_long", 10);
  engine::World::Scope s(rig.w.world());
  ASSERT_TRUE(a.ammo->ServerAddAmmo("heartbreaker", 100));
  a.ammo->selectedAmmoId = "heartbreaker";
  rig.Attack(a, b);
  Seconds(1.55);
  auto* dizzy = b.go->GetComponent<PlayerDizzyEffectOnline>();
  EXPECT_TRUE(dizzy->isDizzy);
  // 7.55 s have passed since firing, less than the 8 s reload, so no second hit can renew the
  // dizziness before this check.
  Seconds(6);
  EXPECT_FALSE(dizzy->isDizzy) << "for 6 s";
  // Frost that sinks: the kill is credited on the tick, not early.
  a.combat->StopAttackServer();
  ASSERT_TRUE(a.ammo->ServerAddAmmo("burning_ice", 100));
  a.ammo->selectedAmmoId = "burning_ice";
  // Rules out a freeze, so the frost is the only effect at work.
  a.combat->iceFreezeChance = 0;
  // Makes the cannons ready at once despite the reload left from the heartbreaker salvo.
  a.combat->nextFireTimePerCannon.clear();
  a.combat->nextFireTime = 0;
  rig.Attack(a, b);
  const int reserved = b.stats->pendingDamage;
  Seconds(1.55);
  // Lowered only after the landing, so the salvo itself never doomed the ship. A tick takes at
  // least 1, which is enough to sink it.
  b.stats->currentHp = 1;
  auto* points = a.go->GetComponent<PlayerRankingStatsOnline>();
  const int64_t before = points->battlePoint;
  // Covers the first tick. The second salvo is not due until 8 s after firing, so the death can
  // only come from the frost.
  Seconds(4);
  EXPECT_TRUE(b.stats->isDead);
  EXPECT_EQ(points->battlePoint, before + 20) << "the tick that sank it credits the kill";
  EXPECT_EQ(b.stats->killCreditedAt, -1) << "never claimed early";
  EXPECT_GT(reserved, 0);
}

}  // namespace
}  // namespace tdw
