// Harpoons on ships of the real template against monsters of the real template: the range,
// cooldown and damage rules, the start of firing and its refusals, the fire loop's passes,
// the reservations of harpoons in flight and their release, the landing, the stock with its
// journal, the selection command's id check, and counts and selection after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MonsterRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/HarpoonDatabase.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::MonsterRig;
using test::Part;

// Only the fields set here differ between the tests. The default range of 15 leaves ample room for
// the monsters, most of which stand about 5 from the origin.
HarpoonDefinition Harpoon(std::string id, int damage, float cooldown, float flight, float range = 15) {
  HarpoonDefinition d;
  d.harpoonId = std::move(id);
  d.displayName = "Zıpkın " + d.harpoonId;
  d.damage = damage;
  d.cooldownSeconds = cooldown;
  d.projectileFlyDuration = flight;
  d.range = range;
  return d;
}

// Two ships start one unit apart on one rig. A test installs a table with Use, stocks and selects
// with Give, then calls Fire. That order matters, because adding an id the table does not hold is
// refused.
class Harpoons : public ::testing::Test {
 protected:
  Harpoons() {
    a = rig.MakeShip(401);
    b = rig.MakeShip(402);
    // Ship a is given the extra key hit:Yılan, which the overkill test reads. harpoon_damage is
    // read for both ships without being listed here.
    test::CountDaily(a.go, {"hit:Yılan"}, 401);
    test::CountDaily(b.go, {}, 402);
    rig.Place(a, {0, 0});
    rig.Place(b, {0, 1});
  }
  // Replaces the server's harpoon table.
  void Use(std::vector<HarpoonDefinition> defs) {
    HarpoonDatabase table;
    table.harpoons = std::move(defs);
    HarpoonDatabase::Install(rig.w.world(), std::move(table));
  }
  // Writes the selection straight on the server, past the id check of SelectHarpoon. A failed
  // ASSERT leaves only this helper, so the calling test would go on without the stock.
  void Give(const CombatShip& s, const std::string& id, int n) {
    engine::World::Scope scope(rig.w.world());
    auto* h = rig.Harpoons(s);
    ASSERT_TRUE(h->ServerAddHarpoon(id, n));
    h->selectedHarpoonId = id;
  }
  // Calls the server method directly and closes the scope on return, so a test can look at the
  // first shot before stepping time.
  void Fire(const CombatShip& s, MonsterIdentityOnline* m) {
    engine::World::Scope scope(rig.w.world());
    rig.Harpoons(s)->ServerFireHarpoon(m ? m->Owner() : nullptr);
  }
  // Puts the monster `dx` east of the ship, wherever the mover's lattice left the ship.
  void PutNear(MonsterIdentityOnline* m, const CombatShip& s, float dx) {
    // Measures from the ship's actual position, so tests near the edge of the range do not depend
    // on where Place left it.
    engine::World::Scope scope(rig.w.world());
    m->transform().SetPosition(s.go->transform().position() + engine::Vec3{dx, 0, 0});
  }
  int64_t Trophy(const CombatShip& s, const std::string& key) { return test::Forwarded(s.go, key); }
  MonsterRig rig;
  CombatShip a, b;
};

TEST(HarpoonRules, RangeCooldownAndDamage) {
  struct Cool { float base, castle, skill, seconds; };
  // The two bonuses are subtracted in seconds, with a floor at 40% of the base: 3 - 0.5 - 0.5 = 2,
  // while 3 - 1.5 - 1.5 = 0 is lifted to 3 x 0.4 = 1.2. A bonus of -1 does not lengthen the
  // cooldown, and 1.8 lands exactly on the floor.
  for (const Cool& k : std::vector<Cool>{{3, 0, 0, 3}, {3, 0.5f, 0.5f, 2}, {3, 1.5f, 1.5f, 1.2f}, {3, 2, 0, 1.2f},
                                        {3, -1, 0, 3}, {3, 1.8f, 0, 1.2f}})
    EXPECT_FLOAT_EQ(HarpoonRules::Cooldown(k.base, k.castle, k.skill), k.seconds) << k.castle << " + " << k.skill;
  // The expected 20 is not the plain sum of the arguments, which would be 37. With both other
  // arguments at 0 the base comes back unchanged.
  EXPECT_FLOAT_EQ(HarpoonRules::Range(15, 20, 2), 20);
  EXPECT_FLOAT_EQ(HarpoonRules::Range(15, 0, 0), 15);
  struct Dmg { int base; float trophy, castle, skill, skin; int dealt; };
  // The percentages multiply one after another instead of being summed: 50 x 1.1 x 1.1 x 1.1 x 1.1
  // = 73.2 gives 73, where 50 x 1.3 x 1.1 = 71.5 would not. Negative percentages count as 0.
  // Fractions are rounded, not cut: 25 x 1.1 = 27.5 gives 28 and 5 x 1.1 = 5.5 gives 6.
  for (const Dmg& k : std::vector<Dmg>{{50, 0, 0, 0, 1, 50}, {50, 10, 0, 0, 1, 55}, {50, 0, 10, 0, 1, 55},
                                      {50, 0, 0, 10, 1, 55}, {50, 0, 0, 0, 1.1f, 55}, {50, 10, 10, 10, 1.1f, 73},
                                      {50, 0, -50, -50, 1, 50}, {25, 0, 0, 0, 1.1f, 28}, {5, 0, 10, 0, 1, 6}})
    EXPECT_EQ(HarpoonRules::Damage(k.base, k.trophy, k.castle, k.skill, k.skin), k.dealt)
        << k.trophy << "/" << k.castle << "/" << k.skill << "/" << k.skin;
}

TEST_F(Harpoons, TheFirstHarpoonLeavesInTheCallAndRefusedRequestsStopNothing) {
  Use({Harpoon("plain", 50, 3, 0.8f)});
  Give(a, "plain", 5);
  auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
  auto* other = rig.MakeMonster("Yılan", 1000, {-5, 0});
  // Read before firing: the first shot leaves inside the call, so the next one is due exactly one
  // cooldown after this time.
  const double now = rig.Now();
  Fire(a, m);
  auto* h = rig.Harpoons(a);
  EXPECT_TRUE(h->autoFiring);
  EXPECT_EQ(h->GetCount("plain"), 4);
  EXPECT_EQ(m->pendingDamage, 50);
  EXPECT_NEAR(h->nextFireTime, now + 3, 1e-6);
  ASSERT_EQ(h->pendingHarpoonReservations.size(), 1u);
  // Already firing: another target is refused and the loop keeps its own.
  Fire(a, other);
  // The target is held as a network id, not a pointer, and 0 means no target.
  EXPECT_EQ(h->autoTarget, m->netId());
  EXPECT_EQ(other->pendingDamage, 0);
  // During the cooldown, after a stop: refused, and the cannons started meanwhile go on.
  {
    engine::World::Scope s(rig.w.world());
    // Stopping ends the loop but keeps the cooldown and the reservation of the harpoon in flight;
    // the checks below rely on both.
    h->StopHarpoonServer();
  }
  rig.Equip(a, "cannon_bronze", 1);
  rig.Attack(a, b);
  // The cannon state is recorded here so that the check after the refused request compares against
  // it.
  const bool cannons = a.combat->autoAttacking;
  Fire(a, other);
  EXPECT_FALSE(h->autoFiring);
  EXPECT_EQ(a.combat->autoAttacking.Value(), cannons);
  EXPECT_EQ(h->GetCount("plain"), 4);
  // The harpoon in flight still lands after the stop.
  rig.w.StepSeconds(1.0, 0.05);
  // The flight of 0.8 s ends within the 1.0 s step: 1000 - 50 = 950, and the reservation goes as
  // the damage arrives.
  EXPECT_EQ(m->currentHp, 950);
  EXPECT_EQ(m->pendingDamage, 0);
  EXPECT_TRUE(h->pendingHarpoonReservations.empty());
  EXPECT_EQ(Trophy(a, "harpoon_damage"), 50);
  // A monster whose reserved damage already covers it is refused.
  auto* small = rig.MakeMonster("Yılan", 50, {4, 0});
  // Together with the 1.0 s above this makes 3.5 s, past the cooldown of 3. The refusal of ship a
  // further down therefore comes from the reserved damage and not from its cooldown.
  rig.w.StepSeconds(2.5, 0.05);
  // B has no harpoon yet. This request must leave nothing behind that keeps the next one, made at
  // the same moment with stock, from firing at once.
  Fire(b, small);
  Give(b, "plain", 2);
  Fire(b, small);
  ASSERT_TRUE(rig.Harpoons(b)->autoFiring);
  // One harpoon reserves 50 against 50 hit points, so nothing is left for a second ship to shoot
  // at.
  EXPECT_EQ(small->pendingDamage, 50);
  Fire(a, small);
  EXPECT_FALSE(h->autoFiring);
  EXPECT_EQ(h->GetCount("plain"), 4);
}

TEST_F(Harpoons, TheLastHarpoonLeavesTheEntryAtZeroAndTheLoopStops) {
  Use({Harpoon("plain", 50, 3, 0.8f)});
  Give(a, "plain", 1);
  auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
  Fire(a, m);
  auto* h = rig.Harpoons(a);
  EXPECT_EQ(h->GetCount("plain"), 0);
  EXPECT_TRUE(h->autoFiring) << "the first pass had a harpoon";
  // The step passes the 3 s cooldown, so a second pass runs, finds no harpoon and ends the loop.
  rig.w.StepSeconds(3.2, 0.05);
  EXPECT_FALSE(h->autoFiring);
  EXPECT_EQ(h->autoTarget, 0u);
  // Firing leaves the entry at 0, whereas ServerRemoveHarpoon deletes an entry it empties.
  EXPECT_TRUE(h->inventory.Contains("plain"));
  EXPECT_EQ(h->GetCount("plain"), 0);
  EXPECT_EQ(m->currentHp, 950);
}

TEST_F(Harpoons, TheLoopFiresOncePerCooldownUntilTheMonsterLeavesRangeOrItsMap) {
  Use({Harpoon("plain", 10, 1, 0.2f, 6)});
  Give(a, "plain", 50);
  auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
  PutNear(m, a, 5);
  Fire(a, m);
  // Shots leave at 0, 1 and 2 s and each flies 0.2 s, so all three have landed by 2.5 s: 1000 - 3
  // x 10 = 970.
  rig.w.StepSeconds(2.5, 0.05);
  auto* h = rig.Harpoons(a);
  EXPECT_EQ(h->GetCount("plain"), 47) << "at 0, 1 and 2 s";
  EXPECT_EQ(m->currentHp, 970);
  // The limit is 6 + 0.45 = 6.45, so 6.44 is just inside. The pass at 3 s must still fire.
  PutNear(m, a, 6.44f);
  rig.w.StepSeconds(1.0, 0.05);
  EXPECT_TRUE(h->autoFiring) << "within range + 0.45";
  EXPECT_EQ(h->GetCount("plain"), 46);
  {
    engine::World::Scope s(rig.w.world());
    // Only the map number changes. The monster stays within reach, so the stop at the next pass
    // can only come from the map check.
    Part<MapLocationOnline>(m->Owner())->mapNumber = test::CombatRig::kPvpMap + 1;
  }
  rig.w.StepSeconds(1.0, 0.05);
  EXPECT_FALSE(h->autoFiring) << "another map";
  EXPECT_EQ(h->GetCount("plain"), 46);
}

TEST_F(Harpoons, ReloadBonusesFloorAtFortyPercentOfTheBaseCooldown) {
  Use({Harpoon("plain", 10, 3, 0.2f)});
  Give(a, "plain", 10);
  {
    engine::World::Scope s(rig.w.world());
    auto* tree = a.go->GetComponent<PlayerSkillTreeOnline>();
    // 3 - 2.5 would leave 0.5 s; the floor of 3 x 0.4 = 1.2 s applies instead.
    tree->statTotals[SkillStat::HarpoonReloadSeconds] = 2.5f;
  }
  auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
  const double now = rig.Now();
  Fire(a, m);
  EXPECT_NEAR(rig.Harpoons(a)->nextFireTime, now + 1.2, 1e-5);
  // Just past 1.2 s and well short of 2.4 s, so exactly two shots have left: 10 - 2 = 8.
  rig.w.StepSeconds(1.3, 0.05);
  EXPECT_EQ(rig.Harpoons(a)->GetCount("plain"), 8) << "the second harpoon after 1.2 s";
}

TEST_F(Harpoons, TwoShipsStopOnceTheBaseDamageInFlightCoversTheMonster) {
  // Flights longer than the cooldown: both harpoons are still in the air at the next passes.
  Use({Harpoon("slow", 50, 1, 2.5f)});
  Give(a, "slow", 10);
  Give(b, "slow", 10);
  {
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerSkillTreeOnline>(a.go)->statTotals[SkillStat::HarpoonDamagePercent] = 100;  // lands 100, reserves 50
  }
  auto* m = rig.MakeMonster("Yılan", 100, {5, 0});
  Fire(a, m);
  Fire(b, m);
  // Reservations use the base damage, 50 + 50. With the skill bonus of ship a counted they would
  // come to 150.
  EXPECT_EQ(m->pendingDamage, 100);
  // Both loops make their second pass at 1 s, see 100 reserved against 100 hit points and stop
  // after one shot each: 9 + 9 = 18.
  rig.w.StepSeconds(1.1, 0.05);
  EXPECT_FALSE(rig.Harpoons(a)->autoFiring);
  EXPECT_FALSE(rig.Harpoons(b)->autoFiring);
  EXPECT_EQ(rig.Harpoons(a)->GetCount("slow") + rig.Harpoons(b)->GetCount("slow"), 18);
  // A's harpoon lands first and kills with its boosted damage, credited what was left;
  // B's lands on a monster that is gone and only releases its reservation.
  engine::Handle<engine::GameObject> gone = m->Owner();
  rig.w.StepSeconds(2.0, 0.05);
  EXPECT_FALSE(gone.Alive());
  EXPECT_EQ(Trophy(a, "harpoon_damage"), 100);
  EXPECT_EQ(Trophy(b, "harpoon_damage"), 0);
  EXPECT_TRUE(rig.Harpoons(b)->pendingHarpoonReservations.empty());
}

TEST_F(Harpoons, OverkillHandsTheFullDamageWhileTrophyAndNumberUseWhatWasLeft) {
  Use({Harpoon("plain", 50, 3, 0.5f)});
  Give(a, "plain", 3);
  auto* m = rig.MakeMonster("Yılan", 80, {5, 0});
  // Leaves 80 - 60 = 20 hit points, less than the 50 of one harpoon. The trophy below counts those
  // 20.
  rig.Hit(m, 60, &b);
  Fire(a, m);
  rig.w.StepSeconds(0.7, 0.05);
  EXPECT_EQ(Trophy(a, "harpoon_damage"), 20);
  EXPECT_EQ(Trophy(a, "hit:Yılan"), 1);
}

TEST_F(Harpoons, AStoppedShipReleasesExactlyItsReservations) {
  // With a flight of 5 s nothing lands during this test, so pendingDamage moves only by firing and
  // by release.
  Use({Harpoon("slow", 40, 0.5f, 5)});
  Give(a, "slow", 10);
  Give(b, "slow", 10);
  auto* m1 = rig.MakeMonster("Yılan", 1000, {5, 0});
  auto* m2 = rig.MakeMonster("Yılan", 1000, {-5, 0});
  Fire(a, m1);
  {
    engine::World::Scope s(rig.w.world());
    rig.Harpoons(a)->StopHarpoonServer();
  }
  // Longer than the 0.5 s cooldown, so ship a may fire again. Its first harpoon stays reserved on
  // m1 although the loop has stopped.
  rig.w.StepSeconds(0.6, 0.05);
  Fire(a, m2);
  Fire(b, m1);
  rig.w.StepSeconds(0.6, 0.05);
  // On m1 that is one harpoon of ship a and two of ship b, 40 + 2 x 40 = 120. On m2 it is two of
  // ship a.
  EXPECT_EQ(m1->pendingDamage, 40 + 80);
  EXPECT_EQ(m2->pendingDamage, 80);
  {
    engine::World::Scope s(rig.w.world());
    rig.w.server().Destroy(a.go);
  }
  // The destruction takes effect with this step. The three reservations of ship a, spread over two
  // monsters, must go while those of ship b remain.
  rig.w.Step();
  EXPECT_EQ(m1->pendingDamage, 80) << "B's two harpoons stay reserved";
  EXPECT_EQ(m2->pendingDamage, 0);
}

TEST_F(Harpoons, ASunkShipStopsFiring) {
  Use({Harpoon("slow", 40, 0.5f, 5)});
  Give(a, "slow", 10);
  auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
  Fire(a, m);
  engine::World::Scope s(rig.w.world());
  auto* h = rig.Harpoons(a);
  ASSERT_TRUE(h->autoFiring);
  // No time is stepped after this, so the loop has to stop inside the damage call itself and not
  // at its next pass.
  a.stats->ServerTakeDamage(a.stats->maxHp.Value() * 10);
  ASSERT_TRUE(a.stats->isDead);
  EXPECT_FALSE(h->autoFiring);
  EXPECT_EQ(h->autoTarget, 0u);
}

TEST_F(Harpoons, TheStockRefusesUnknownIdsDeletesEmptiedEntriesAndIsJournaled) {
  rig.w.world().EnableLogCapture(true);
  auto* h = rig.Harpoons(a);
  engine::World::Scope s(rig.w.world());
  struct Add { std::string id; int amount; bool ok; };
  // Ids are matched exactly, case included. A blank id, an unknown id and an amount of 0 are
  // refused and, as the size check shows, create no entry.
  for (const Add& k : std::vector<Add>{{"harpoon_iron", 3, true}, {"HARPOON_IRON", 1, false}, {"Harpoon_Iron", 1, false},
                                      {" ", 1, false}, {"harpoon_iron", 0, false}, {"nope", 1, false}})
    EXPECT_EQ(h->ServerAddHarpoon(k.id, k.amount), k.ok) << "'" << k.id << "' x" << k.amount;
  EXPECT_EQ(h->GetCount("harpoon_iron"), 3);
  EXPECT_EQ(h->inventory.size(), 1u);
  EXPECT_FALSE(h->ServerRemoveHarpoon("harpoon_steel", 1));
  EXPECT_FALSE(h->ServerRemoveHarpoon("harpoon_iron", 0));
  EXPECT_TRUE(h->ServerRemoveHarpoon("harpoon_iron", 2));
  EXPECT_EQ(h->GetCount("harpoon_iron"), 1);
  EXPECT_TRUE(h->ServerRemoveHarpoon("harpoon_iron", 5));
  EXPECT_FALSE(h->inventory.Contains("harpoon_iron")) << "removing more than held deletes the entry";
  std::vector<std::string> journal;
  // The journal may hold other entries for the account, so only those of type harpoon are kept.
  for (auto& e : ServerAuditLog::ForAccount(401, 100))
    if (e.dataJson && e.dataJson->find(R"("type":"harpoon")") != std::string::npos) journal.push_back(e.kind);
  std::sort(journal.begin(), journal.end());
  // One accepted add and two accepted removals make three entries; the refused calls wrote none.
  // Sorting keeps the check independent of the order in which the journal returns them.
  EXPECT_EQ(journal, (std::vector<std::string>{"item.gain", "item.loss", "item.loss"}));
}

TEST(HarpoonSave, CountsAndSelectionSurviveARestartAndTheOwnerSelectsOnlyTableIds) {
  MonsterRig rig;
  {
    auto& c = rig.w.AddClient(406, rig.Scene());
    auto* h = Part<PlayerHarpoonOnline>(rig.w.ServerShipOf(c));
    rig.w.StepSeconds(2, 1.0 / 30);
    EXPECT_EQ(h->selectedHarpoonId.Value(), "harpoon_basic") << "the table's first harpoon by default";
    {
      engine::World::Scope s(rig.w.world());
      ASSERT_TRUE(h->ServerAddHarpoon("harpoon_steel", 12));
      ASSERT_TRUE(h->ServerAddHarpoon("harpoon_iron", 1));
      // Written directly because ServerRemoveHarpoon would delete the entry. This is the state the
      // fire loop leaves after the last shot.
      h->inventory.Set("harpoon_iron", 0);  // the last one fired
    }
    auto* mine = test::On<PlayerHarpoonOnline>(c, rig.w.ServerShipOf(c));
    ASSERT_NE(mine, nullptr);
    // Selects in the client's world, as the owner would, then syncs and returns the server's
    // value. A refused id therefore shows as the previous selection.
    auto select = [&](const std::string& id) {
      engine::World::Scope s(*c.world);
      mine->SelectHarpoon(id);
      rig.w.Sync();
      return h->selectedHarpoonId.Value();
    };
    EXPECT_EQ(select("harpoon_steel"), "harpoon_steel");
    // Unknown, wrong case, leading space, a separator inside, 200 characters long, and empty: each
    // one has to leave harpoon_steel selected.
    for (const std::string& bad : {std::string("no_such"), std::string("HARPOON_IRON"), std::string(" harpoon_iron"),
                                   std::string("harpoon_iron|x"), std::string(200, 'h'), std::string()})
      EXPECT_EQ(select(bad), "harpoon_steel") << "'" << bad << "' changes nothing";
    EXPECT_EQ(mine->GetCount("harpoon_steel"), 12) << "the owner's copy holds the stock";
    rig.w.Step();
  }
  // Client, ship and component pointers of the first session went out of scope with the block
  // above, so none can be used after the restart.
  rig.w.Restart();
  {
    engine::World::Scope s(rig.w.world());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerSaveUtility::LoadInt(406, "Harpoon_harpoon_iron", -1), 0) << "an emptied entry is saved at 0";
    EXPECT_EQ(PlayerSaveUtility::LoadInt(406, "Harpoon_harpoon_gold", -1), 0) << "every kind of the table is stored";
  }
  auto& c = rig.w.AddClient(406, rig.Scene());
  auto* h = Part<PlayerHarpoonOnline>(rig.w.ServerShipOf(c));
  EXPECT_EQ(h->GetCount("harpoon_steel"), 12);
  // Kinds saved at 0 do not come back as entries, so only harpoon_steel is in the stock.
  EXPECT_EQ(h->inventory.size(), 1u);
  EXPECT_EQ(h->selectedHarpoonId.Value(), "harpoon_steel");
  int restored = 0;
  // Counts entries whose data names the load routine. Restored stock must not appear in the
  // journal as a fresh gain.
  for (auto& e : ServerAuditLog::ForAccount(406, 100))
    restored += e.dataJson && e.dataJson->find("ServerLoadLastSessionDelayed") != std::string::npos;
  EXPECT_EQ(restored, 0) << "the load is not journaled";
}

}  // namespace
}  // namespace tdw
