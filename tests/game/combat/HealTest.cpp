// Heal ammunition: the group heal with its cap and falloff as a table, and on a server the
// heal loop (its own groups, the range gate, the ammunition, full and sunk targets, towers and
// computer ships) and the healer's share of its patients' experience.
#include <gtest/gtest.h>

#include "CombatRig.h"
#include "game/combat/CombatRules.h"
#include "game/combat/HealerXpShare.h"
#include "game/guild/IslandTowerIdentity.h"
#include "support/TowerSpawn.h"
#include "game/npc/NpcIdentityOnline.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;
using test::TestCannon;

// Deals no damage, so a salvo with it can only heal. Neither number is checked: a cap of 0 means
// no cap, and the table below also hands in a negative heal.
AmmoDefinition HealAmmo(int perCannon, int cap) {
  AmmoDefinition a;
  a.ammoId = "heal_test";
  a.isHealAmmo = true;
  a.damagePerCannon = 0;
  a.healPerCannon = perCannon;
  a.maxHealPerSalvo = cap;
  return a;
}

// Runs each row through the rules in the order group heal, cap, falloff. The order shows in the
// first row: 240 capped to 200 and then scaled gives 125, while scaling first would give 150,
// which the cap of 200 would leave alone.
TEST(HealRules, GroupHealCapAndFalloff) {
  CannonDefinition c80 = TestCannon("h", 12, 3, 80);
  CannonDefinition c100 = TestCannon("g", 12, 3, 100);
  struct Case {
    std::vector<SalvoMember> members;
    int perCannon, cap, hp, maxHp;
    int amount;
  };
  // The falloff is 1 up to half of the hit points and drops in a straight line to 0.25 at full, so
  // 750 of 1000 is halfway down, at 0.625. Two kinds of cannon in one group weigh in by their
  // count: (1 x 80 + 1 x 100) / 2 = 90 % of 2 x 50.
  const Case cases[] = {
      {{{&c80, 3}}, 100, 200, 750, 1000, 125},   // 300 -> 240 -> capped 200 -> x 0.625
      {{{&c80, 3}}, 100, 200, 500, 1000, 200},   // half: the full amount
      {{{&c80, 3}}, 100, 200, 100, 1000, 200},
      {{{&c80, 3}}, 100, 0, 1000, 1000, 60},     // no cap; full: a quarter of 240
      {{{&c80, 3}}, 100, 300, 750, 1000, 150},   // 240 below the cap
      {{{&c80, 1}, {&c100, 1}}, 50, 0, 0, 0, 90},  // weighted 90 %; unknown hit points: 1
      {{{&c80, 3}}, -40, 0, 500, 1000, 0},       // a negative heal counts as 0
      {{}, 100, 0, 500, 1000, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const AmmoDefinition ammo = HealAmmo(c.perCannon, c.cap);
    const int heal = CombatRules::CapHeal(CombatRules::GroupHeal(c.members, ammo), ammo);
    // The first argument says whether the hit points are known; a maximum of 0 makes it false and
    // the heal stays whole.
    const float falloff = CombatRules::HealFalloff(c.maxHp > 0, c.hp, c.maxHp);
    EXPECT_EQ(CombatRules::FalloffHeal(falloff, heal), c.amount) << "case " << i;
  }
  EXPECT_FLOAT_EQ(CombatRules::HealFalloff(true, 750, 1000), 0.625f);
  EXPECT_FLOAT_EQ(CombatRules::HealFalloff(true, 1000, 1000), 0.25f);
  // The shares follow a half rounded to the nearest number, ties going to the even one, and never
  // below 1: 2.5 gives 2, 3.5 gives 4, and 0.5 gives 1 instead of 0.
  const int shares[][2] = {{1, 1}, {3, 2}, {5, 2}, {7, 4}, {10, 5}};
  for (auto [xp, share] : shares) EXPECT_EQ(CombatRules::HealerShare(xp), share) << xp;
}

// A healer and a patient 4 units apart, inside the range of every cannon here. The healer carries
// 100 heal rounds, but no cannon until a test equips one.
class HealServer : public ::testing::Test {
 protected:
  HealServer() {
    // atk3 and heal3 share a 3 s reload, so their groups would fall under the same key if heal
    // groups had no offset.
    rig.UseCannons({TestCannon("atk3", 12, 3.0f), HealCannon("heal3", 12, 3.0f, 80), HealCannon("heal45", 20, 4.5f, 100)});
    healer = rig.MakeShip(101);
    patient = rig.MakeShip(102);
    rig.Place(healer, {0, 0});
    rig.Place(patient, {4, 0});
    rig.w.Step();
    engine::World::Scope s(rig.w.world());
    healer.ammo->ServerAddAmmo("heal_light", 100);
    healer.ammo->selectedAmmoId = "heal_light";  // 20 a cannon, no cap
  }
  static CannonDefinition HealCannon(std::string id, float range, float reload, int hit) {
    CannonDefinition c = TestCannon(std::move(id), range, reload, hit);
    c.isHealCannon = true;
    c.experiencePerCannonPerSalvo = 2;
    return c;
  }
  // A wait of 1.6 s covers the 1.5 s flight but ends before the shortest reload of 3 s, so exactly
  // one salvo has landed.
  void Seconds(double s) { rig.w.StepSeconds(s, 0.05); }
  // Adds the experience still pending to the total, so a gain shows whichever of the two holds it.
  int64_t Xp(const CombatShip& s) { return s.stats->totalXp + s.stats->pendingXpAdd; }
  // Writes the fields directly, past any healing or damage rule. The maximum is fixed at 1000, so
  // 400 means 40 %.
  void Hp(const CombatShip& s, int hp) {
    engine::World::Scope scope(rig.w.world());
    s.stats->maxHp = 1000;
    s.stats->currentHp = hp;
  }
  int Heals() { return healer.ammo->GetAmmoAmount("heal_light"); }

  CombatRig rig;
  CombatShip healer, patient;
};

TEST_F(HealServer, HealGroupsKeepTheirOwnTimesBesideTheAttackGroups) {
  rig.Equip(healer, "atk3", 2);
  rig.Equip(healer, "heal3", 2);
  rig.Equip(healer, "heal45", 1);
  Hp(patient, 400);
  rig.Attack(healer, patient);
  engine::World::Scope s(rig.w.world());
  ASSERT_TRUE(healer.combat->IsAutoAttacking());
  const double now = rig.Now();
  // A group's key is its reload in milliseconds, and heal groups add this offset: 4.5 s becomes
  // 4500 + off.
  const int off = PlayerCombatOnline::HealGroupKeyOffset;
  EXPECT_NEAR(healer.combat->nextFireTimePerCannon.at(3000 + off), now + 3.0, 1e-6);
  EXPECT_NEAR(healer.combat->nextFireTimePerCannon.at(4500 + off), now + 4.5, 1e-6);
  EXPECT_EQ(healer.combat->nextFireTimePerCannon.count(3000), 0u) << "the attack group of 3 s did not fire";
  EXPECT_EQ(Heals(), 100 - 3) << "one round a heal cannon";
  EXPECT_EQ(healer.ammo->GetAmmoAmount("ball"), 1000);
  // With two groups waiting, the earlier one counts: 3.0 s, not 4.5 s.
  EXPECT_NEAR(healer.combat->GetNextFireTime(), now + 3.0, 1e-6);
  // 2 x 20 at 80 % and 1 x 20 at 100 %, at 40 % of the hit points: the full 32 and 20.
  const int64_t xpBefore = Xp(healer);
  Seconds(1.6);
  // Whichever group lands first, the patient is still under 500 when the other does, so neither
  // heal is reduced.
  EXPECT_EQ(patient.stats->currentHp, 400 + 32 + 20);
  EXPECT_GT(Xp(healer), xpBefore) << "the shot rewards of a heal";
}

TEST_F(HealServer, TheLoopStopsForRangeAmmunitionFullAndWrongTargets) {
  struct Case {
    const char* what;
    std::function<void(CombatShip&, CombatShip&)> arrange;
    bool attacking;
    int healsLeft;  // -1: not looked at
  };
  const Case cases[] = {
      {"too little for the group", [](CombatShip& h, CombatShip&) { h.ammo->ServerConsumeAmmo("heal_light", h.ammo->GetAmmoAmount("heal_light") - 1); }, true, 1},
      {"none at all", [](CombatShip& h, CombatShip&) { h.ammo->ServerConsumeAmmo("heal_light", h.ammo->GetAmmoAmount("heal_light")); }, false, 0},
      {"a full target", [](CombatShip&, CombatShip& p) { p.stats->currentHp = 1000; }, false, -1},
      {"a sunk target", [](CombatShip&, CombatShip& p) { p.stats->isDead = true; }, false, -1},
      {"out of range", [this](CombatShip&, CombatShip& p) { rig.Place(p, {13.5f, 0}); }, false, -1},
  };
  int account = 200;
  // Each case gets a fresh pair of ships, so hit points, ammunition and timers do not carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatShip h = rig.MakeShip(++account), p = rig.MakeShip(++account);
    rig.Place(h, {0, 0});
    rig.Place(p, {4, 0});
    rig.Equip(h, "heal3", 2);
    Hp(p, 300);
    engine::World::Scope s(rig.w.world());
    h.ammo->ServerAddAmmo("heal_light", 100);
    h.ammo->selectedAmmoId = "heal_light";
    h.combat->ServerStartAutoAttack(p.go, false);
    ASSERT_TRUE(h.combat->IsAutoAttacking());
    Seconds(1.6);  // the first salvo landed
    // The attack must still be running here, or a stop found below could not be put down to the
    // case.
    ASSERT_TRUE(h.combat->IsAutoAttacking());
    c.arrange(h, p);
    // The next salvo would be due only 3 s after the first. Clearing the group times, the next
    // fire time and the full check's time lets the single step below judge the changed state at
    // once.
    h.combat->nextFireTimePerCannon.clear();
    h.combat->nextFireTime = 0;
    h.combat->healNextFullCheck = 0;
    rig.w.Step();
    EXPECT_EQ(h.combat->IsAutoAttacking(), c.attacking);
    if (c.healsLeft >= 0) {
      EXPECT_EQ(h.ammo->GetAmmoAmount("heal_light"), c.healsLeft) << "nothing taken for a group it cannot pay";
    }
    // All pairs live in one world, so an attack left running would go on beside the next case.
    h.combat->StopAttackServer();
  }
}

TEST_F(HealServer, LandingsOnSunkAndFullTargets) {
  rig.Equip(healer, "heal3", 2);
  Hp(patient, 300);
  rig.Attack(healer, patient);
  {
    engine::World::Scope s(rig.w.world());
    patient.stats->isDead = true;  // sunk in flight
    healer.combat->StopAttackServer();
  }
  // Read after the launch, so only what the landing pays can change it.
  const int64_t xp = Xp(healer);
  Seconds(1.6);
  EXPECT_EQ(patient.stats->currentHp, 300) << "no heal";
  EXPECT_EQ(Xp(healer), xp) << "no rewards";
  {
    engine::World::Scope s(rig.w.world());
    patient.stats->isDead = false;
    healer.combat->nextFireTimePerCannon.clear();
    healer.combat->nextFireTime = 0;
    healer.combat->ServerStartAutoAttack(patient.go, false);
    // A full target ends the attack, so the hit points go up only after the start call, which has
    // already sent the salvo off.
    patient.stats->currentHp = 1000;  // full before it lands
  }
  Seconds(1.6);
  EXPECT_EQ(patient.stats->currentHp, 1000);
  EXPECT_GT(Xp(healer), xp) << "rewards are paid on a full target";
}

TEST_F(HealServer, TowersOfAnyGuildHealAndComputerShipsAreRefused) {
  rig.Equip(healer, "heal3", 2);
  engine::World::Scope s(rig.w.world());
  auto* map = patient.go->GetComponent<MapLocationOnline>();
  auto* tower = test::SpawnTower(rig.w.world(), patient.go->transform().position(), 4, 1000, map->mapNumber, map->mapLayer);
  auto* towerObject = &tower->gameObject();
  healer.combat->ServerStartAutoAttack(towerObject, false);
  ASSERT_TRUE(healer.combat->IsAutoAttacking());
  Seconds(1.6);
  EXPECT_EQ(tower->currentHp, 1000 + 32);
  healer.combat->StopAttackServer();
  // The timers are cleared along with the refill, so the refusal comes from the full hit points
  // and not from a reload still running.
  tower->currentHp = tower->maxHp;
  healer.combat->nextFireTimePerCannon.clear();
  healer.combat->nextFireTime = 0;
  healer.combat->ServerStartAutoAttack(towerObject, false);
  EXPECT_FALSE(healer.combat->IsAutoAttacking()) << "a full tower";

  auto* npcObject = rig.w.world().CreateObject("Npc");
  npcObject->AddComponent<NpcIdentityOnline>();
  // It lies where the patient does, so distance cannot be the reason for the refusal.
  npcObject->transform().SetPosition(patient.go->transform().position());
  healer.combat->ServerStartAutoAttack(npcObject, false);
  EXPECT_FALSE(healer.combat->IsAutoAttacking());
}

TEST_F(HealServer, HealersShareTheirPatientsExperienceForTwentySeconds) {
  CombatShip other = rig.MakeShip(103);
  rig.Place(other, {-4, 0});
  engine::World::Scope s(rig.w.world());
  // The heals are recorded directly, without a salvo, so the twenty seconds start exactly here.
  HealerXpShare::ServerRecordHeal(patient.stats, healer.stats);
  HealerXpShare::ServerRecordHeal(patient.stats, other.stats);
  HealerXpShare::ServerRecordHeal(healer.stats, healer.stats);  // never recorded
  auto* share = HealerXpShare::Current();
  EXPECT_EQ(share->healers.count(engine::Handle<PlayerStatsOnline>(healer.stats)), 0u);
  Seconds(15);
  // The second healer is sunk now: nothing for it, but it stays entitled.
  other.stats->isDead = true;
  const int64_t a0 = Xp(healer), o0 = Xp(other);
  HealerXpShare::ServerOnNpcXp(patient.stats, 7);
  // Half of 7 rounded to 4, not divided with the sunk healer, who is still listed.
  EXPECT_EQ(Xp(healer) - a0, 4);
  EXPECT_EQ(Xp(other), o0);
  other.stats->isDead = false;
  other.go->GetComponent<MapLocationOnline>()->ServerSetMap(4, 1);
  HealerXpShare::ServerOnNpcXp(patient.stats, 1);
  EXPECT_EQ(Xp(other), o0) << "another map";
  // Counted from a0: the 4 from before plus 1, the least share, for a single point.
  EXPECT_EQ(Xp(healer) - a0, 5);
  // Being sunk or on another map only withholds the share; the entry itself stays until its time
  // runs out.
  EXPECT_EQ(share->healers.at(engine::Handle<PlayerStatsOnline>(patient.stats)).size(), 2u);
  Seconds(6);  // 21 s after the heals
  HealerXpShare::ServerOnNpcXp(patient.stats, 7);
  EXPECT_EQ(Xp(healer) - a0, 5);
  EXPECT_EQ(share->healers.count(engine::Handle<PlayerStatsOnline>(patient.stats)), 0u) << "both expired";
}

TEST_F(HealServer, PatientsOfGoneShipsArePrunedPastFiveHundredTwelve) {
  engine::World::Scope s(rig.w.world());
  auto* share = HealerXpShare::Current();
  std::vector<engine::GameObject*> gone;
  for (int i = 0; i < 513; ++i) {
    auto* g = rig.w.world().CreateObject("Patient");
    HealerXpShare::ServerRecordHeal(g->AddComponent<PlayerStatsOnline>(), healer.stats);
    gone.push_back(g);
  }
  // Being past 512 removes no patient that still exists.
  EXPECT_EQ(share->healers.size(), 513u);
  for (auto* g : gone) rig.w.world().DestroyImmediate(g);
  rig.w.Step();
  // One more recorded heal is needed before the count is looked at: by then the 513 entries of
  // destroyed patients are gone and the new one remains.
  HealerXpShare::ServerRecordHeal(patient.stats, healer.stats);
  EXPECT_EQ(share->healers.size(), 1u) << "only the live patient is left";
}

}  // namespace
}  // namespace tdw
