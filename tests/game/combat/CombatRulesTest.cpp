// The numbers of cannon fire: reload keys, the castle's reload bonus, the base damage of a
// salvo with its roll and hit chance, the fire-time factors in their order, saturation at
// the int range, shot rewards and frost ticks; with the world's seeded generator.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/Random.h"
#include "game/combat/CombatRules.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"

namespace tdw {
namespace {

using namespace CombatRules;

// The id carries the hit chance, so two kinds built with different chances also differ in id. The
// second argument is the extra damage per cannon with ammunition that is not hollow.
CannonDefinition Cannon(int hit, int solidBonus = 0) {
  CannonDefinition c;
  c.cannonId = "c" + std::to_string(hit);
  c.hitChancePercent = hit;
  c.nonHollowAmmoDamageBonus = solidBonus;
  return c;
}
// Everything but the id and the damage keeps its default, so a test sets the multipliers it needs
// itself.
AmmoDefinition Ammo(int damage) {
  AmmoDefinition a;
  a.ammoId = "a";
  a.damagePerCannon = damage;
  return a;
}

TEST(CombatRules, BroadsideCountStaysWithinOneAndTheEquipLimit) {
  // The floor of one wins over the limit: with 4 cannons and a limit of 0 or -3 the count is still
  // 1. A plain std::clamp(equipped, 1, limit) would be undefined there, its upper bound lying
  // below its lower one.
  struct Row {
    int equipped, limit, want;
  } rows[] = {{3, 5, 3}, {7, 5, 5}, {0, 5, 1}, {-2, 5, 1}, {4, 0, 1}, {4, -3, 1}, {5, 5, 5}};
  for (const Row& r : rows) EXPECT_EQ(BroadsideCount(r.equipped, r.limit), r.want) << r.equipped << " of " << r.limit;
}

TEST(CombatRules, ReloadKeysAndTheCastleReload) {
  // The key is the reload in whole milliseconds: 2.0004 s is 2000.4 ms and shares key 2000 with
  // 2.0 s, while 2.001 s is a whole millisecond more and gets a key of its own.
  EXPECT_EQ(ReloadGroupKey(2.0f), 2000);
  EXPECT_EQ(ReloadGroupKey(2.0004f), 2000);
  EXPECT_EQ(ReloadGroupKey(4.5f), 4500);
  EXPECT_NE(ReloadGroupKey(2.0f), ReloadGroupKey(2.001f));
  // In the first row 6 - 5 leaves 1 s, less than 40 % of 6, so 2.4 s stands; 10 - 5 stays above
  // its floor of 4 s. A negative bonus must not lengthen the reload.
  struct Row {
    float reload, off, factor, want;
  } rows[] = {
      {6, 5, 1, 2.4f},   // the 40 % floor
      {10, 5, 1, 5},     // the seconds off
      {10, 5, 0.6f, 3},  // a timed-buff factor on top
      {10, 0, 1, 10},    // no castle bonus
      {10, -3, 1, 10},
  };
  // The factor multiplies from outside, after the floor: 0.6 x 5 s gives 3 s although the floor
  // for 10 s is 4 s. The 40 % limit binds the castle's bonus alone.
  for (const auto& r : rows) EXPECT_FLOAT_EQ(r.factor * CastleReload(r.reload, r.off), r.want) << r.reload << " " << r.off;
}

TEST(CombatRules, TheBaseDamageRollsBetweenItsEndsAndScalesByTheHitChance) {
  const CannonDefinition half = Cannon(50);
  const AmmoDefinition ammo = Ammo(30);
  // A member holds a pointer to its cannon definition and a count, so the definition has to
  // outlive the vector.
  std::vector<SalvoMember> ten{{&half, 10}};
  GroupDamage g = PrepareGroupDamage(ten, ammo, {});
  EXPECT_EQ(g.amount, 300);
  // The low end is 94 % of the amount, 300 x 0.94 = 282. Both ends are still without the hit
  // chance; Finish applies it, here 0.5.
  EXPECT_EQ(g.low, 282);
  EXPECT_EQ(g.Finish(g.amount), 150) << "top of the roll";
  EXPECT_EQ(g.Finish(g.low), 141) << "bottom of the roll";
  // The seeded generator gives a value between the two, the same for the same seed.
  engine::Random a(7), b(7);
  // The bounds are the two finished ends from above. The repeat below matches because both
  // generators start from the same seed and neither has been used before its call.
  const int first = CalculateGroupDamage(ten, ammo, {}, a);
  EXPECT_GE(first, 141);
  EXPECT_LE(first, 150);
  EXPECT_EQ(CalculateGroupDamage(ten, ammo, {}, b), first);
  // Two kinds in one group: the damage-weighted hit chance.
  const CannonDefinition forty = Cannon(40), seventy = Cannon(70, 20);
  // 10 x 20 = 200 damage at 40 % and 10 x (20 + 20) = 400 at 70 % give (80 + 280) / 600 = 0.6. An
  // average by cannon count would give 0.55.
  std::vector<SalvoMember> mixed{{&forty, 10}, {&seventy, 10}};
  g = PrepareGroupDamage(mixed, Ammo(20), {});
  EXPECT_EQ(g.amount, 600);
  EXPECT_FLOAT_EQ(g.hitFactor, 0.6f);
  // Bonuses on the amount, each rounded on its own; the hit bonuses add points and clamp at 1.
  GroupDamageInputs in;
  // The expected 1038 depends on rounding after each step: multiplying everything first gives
  // 1039.5, which rounds to 1040.
  in.gunnerSupport = true;           // 300 -> 315
  in.castleDamagePercent = 10;       // -> 346.5 -> 346 (halves to even)
  in.skillDamagePercent = 50;        // -> 519
  in.bonusMapDamagePercent = 100;    // -> 1038
  // The points add to the cannon's own chance, 50 + 30 + 30 = 110 %, and the clamp brings that to
  // 1.
  in.castleHitChancePercent = 30;
  in.skillHitChancePercent = 30;
  g = PrepareGroupDamage(ten, ammo, in);
  EXPECT_EQ(g.amount, 1038);
  EXPECT_FLOAT_EQ(g.hitFactor, 1.0f);
  // No member: full hit chance; the cap of a salvo.
  EXPECT_FLOAT_EQ(PrepareGroupDamage({}, ammo, {}).hitFactor, 1.0f);
  // Two billion cannons at 1000 damage make 2 x 10^12, far past the int range, so the product has
  // to be formed in a wider type before the cap applies.
  std::vector<SalvoMember> huge{{&half, 2000000000}};
  EXPECT_EQ(PrepareGroupDamage(huge, Ammo(1000), {}).amount, MaxSalvoDamage);
}

TEST(CombatRules, FireTimeFactorsApplyInOrder) {
  struct Row {
    const char* what;
    int base;
    FireFactors f;
    int want;
    bool crit;
  };
  // Each call changes a fresh set of factors and returns it by value, so no row inherits another's
  // settings.
  auto with = [](auto change) {
    FireFactors f;
    f.critChance = 0;  // no random critical hit unless a row asks
    change(f);
    return f;
  };
  // Most wanted values are plain products. Powder with its 10 % skill gives 100 x 1.1 x 1.1 = 121,
  // and a critical hit multiplies by 1.25. The clash multiplier and the sword count without
  // clashEnabled, which gates only the ammunition's player factor.
  const Row rows[] = {
      {"nothing applies", 100, with([](FireFactors&) {}), 100, false},
      {"skin cannon damage", 100, with([](FireFactors& f) { f.hasSkin = true, f.skinCannonMultiplier = 1.15f; }), 115, false},
      {"computer ship: ammunition factor then trophy then skin", 100,
       with([](FireFactors& f) {
         // 100 x 1.5 = 150, with the trophy's 10 % 165, doubled by the skin 330.
         f.target = TargetKind::Npc, f.ammoNpcDamageMultiplier = 1.5f, f.trophyNpcDamagePercent = 10;
         f.hasSkin = true, f.skinNpcMultiplier = 2;
       }),
       330, false},
      {"player factor of the ammunition without the clash event", 100,
       with([](FireFactors& f) { f.ammoPlayerDamageMultiplier = 3; }), 100, false},
      {"player factor of the ammunition with the clash event", 100,
       with([](FireFactors& f) { f.ammoPlayerDamageMultiplier = 3, f.clashEnabled = true; }), 300, false},
      {"clash multiplier and sword", 100,
       with([](FireFactors& f) { f.clashDamageMultiplier = 2, f.swordHolder = true, f.swordDamageMultiplier = 1.5f; }), 300,
       false},
      {"powder with its skill", 100, with([](FireFactors& f) { f.powderUsed = true, f.skillPowderDamagePercent = 10; }), 121,
       false},
      {"shrapnel rain", 100, with([](FireFactors& f) { f.salvoItemFactor = 1.1f; }), 110, false},
      {"shooter's bloodlust", 100, with([](FireFactors& f) { f.shooterBloodlust = true; }), 125, true},
      {"the target's bloodlust", 100, with([](FireFactors& f) { f.targetBloodlust = true; }), 125, true},
      {"a tower takes no bloodlust crits of its own", 100,
       with([](FireFactors& f) { f.target = TargetKind::Tower, f.targetBloodlust = true; }), 100, false},
      {"player: trophy, skin, skill", 100,
       with([](FireFactors& f) {
         // 100 x 1.1 = 110, doubled by the skin 220, with the skill's 50 % 330. The target kind
         // stays at its default here.
         f.trophyPlayerDamagePercent = 10, f.hasSkin = true, f.skinPlayerMultiplier = 2, f.skillPlayerDamagePercent = 50;
       }),
       330, false},
      {"a certain critical hit by chance", 100, with([](FireFactors& f) { f.castleCritChancePercent = 100; }), 125, true},
      {"a capped salvo past the int range saturates", MaxSalvoDamage,
       with([](FireFactors& f) { f.clashDamageMultiplier = 100; }), std::numeric_limits<int>::max(), false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A new generator for each row keeps one row's draws from shifting the next row's result.
    engine::Random rnd(11);
    const FireResult got = ApplyFireTimeFactors(r.base, r.f, rnd);
    EXPECT_EQ(got.damage, r.want);
    EXPECT_EQ(got.crit, r.crit);
  }
}

TEST(CombatRules, TheCriticalRollIsDrawnOnlyWithoutTheShootersBloodlust) {
  FireFactors f;
  f.critChance = 0.5f;
  // Three equal seeds: comparing states afterwards shows how many numbers a call has drawn.
  engine::Random drawn(3), untouched(3), reference(3);
  f.shooterBloodlust = true;
  EXPECT_TRUE(ApplyFireTimeFactors(100, f, untouched).crit);
  EXPECT_EQ(untouched.State(), reference.State()) << "no number drawn";
  f.shooterBloodlust = false;
  const bool crit = ApplyFireTimeFactors(100, f, drawn).crit;
  // Value() advances the reference by one draw, so the state comparison below holds only after
  // this line.
  EXPECT_EQ(crit, reference.Value() < 0.5f) << "one number drawn and compared";
  EXPECT_EQ(drawn.State(), reference.State());
}

TEST(CombatRules, ShotRewardsAndFrostTicks) {
  AmmoDefinition ammo = Ammo(20);
  ammo.experienceMultiplier = 1.5f;
  ammo.elitePointMultiplier = 0.5f;
  CannonDefinition cannon = Cannon(50);
  cannon.experiencePerCannonPerSalvo = 2;
  cannon.elitePointPerCannonPerSalvo = 1;
  // The ammunition's part is rounded before the cannons' part of 3 x 2 is added.
  EXPECT_EQ(ShotExperience(ammo, cannon, 3, 0), 4 + 6);  // round(4.5) = 4, halves to even
  // The percentage works on the rounded sum: 10 x 1.5 = 15, where the unrounded 10.5 would give
  // 15.75 and so 16.
  EXPECT_EQ(ShotExperience(ammo, cannon, 3, 50), 15);
  EXPECT_EQ(ShotElitePoints(ammo, cannon, 3, 0, 0), 2 + 3);  // round(1.5) = 2
  EXPECT_EQ(ShotElitePoints(ammo, cannon, 3, 10, 0), 6);     // round(5.5) = 6
  EXPECT_EQ(FrostTickDamage(0.03f, 150), 4);                 // 4.5 -> 4
  // 0.03 x 10 = 0.3 would round to 0.
  EXPECT_EQ(FrostTickDamage(0.03f, 10), 1) << "at least 1";
  EXPECT_EQ(FrostTickDamage(0.05f, 150), 8);                 // 7.5 -> 8
}

TEST(CombatRules, OneRuleDecidesEveryTargetAndAsksNoviceProtectionOnlyWhenItDecides) {
  TargetFacts player;
  player.hittable = player.afloat = player.playerShip = player.takesHeal = true;
  TargetFacts npc;
  npc.hittable = npc.afloat = true;
  // A tower differs from a computer ship only in taking heals; neither is a player ship, so novice
  // protection is not asked for them.
  TargetFacts tower = npc;
  tower.takesHeal = true;
  // The facts come in by value, so a row's change leaves the shared player, npc and tower
  // untouched.
  auto with = [](TargetFacts f, auto change) {
    change(f);
    return f;
  };
  // noviceBlocks is the answer the protection check would give, asksNovice whether it may be
  // called at all.
  struct Case {
    const char* name;
    TargetFacts facts;
    bool heal;
    bool noviceBlocks;
    bool valid;
    bool asksNovice;
  };
  // Rows with noviceBlocks true and asksNovice false show that the answer cannot matter: the
  // computer ship stays valid, and the player off the PvP maps is refused before the question.
  // Refusing the attacker stops shots at the own guild's tower but not heals.
  const std::vector<Case> cases = {
      {"a player on a PvP map", player, false, false, true, true},
      {"a protected novice", player, false, true, false, true},
      {"a player off the PvP maps", with(player, [](auto& f) { f.shooterOnPvpMap = false; }), false, true, false, false},
      {"a computer ship", npc, false, true, true, false},
      {"a tower of another guild", tower, false, true, true, false},
      {"a tower of the own guild", with(tower, [](auto& f) { f.refusesAttacker = true; }), false, false, false, false},
      {"a ship on another map", with(npc, [](auto& f) { f.sameMap = false; }), false, false, false, false},
      {"a ship the shots in flight sink", with(npc, [](auto& f) { f.afloat = false; }), false, false, false, false},
      {"nothing cannon fire hits", TargetFacts{}, false, false, false, false},
      {"heal: a protected novice", player, true, true, true, false},
      {"heal: a tower of the own guild", with(tower, [](auto& f) { f.refusesAttacker = true; }), true, false, true, false},
      {"heal: a computer ship", npc, true, false, false, false},
      {"heal: a sunk player", with(player, [](auto& f) { f.afloat = false; }), true, false, false, false},
      {"heal: a player on another map", with(player, [](auto& f) { f.sameMap = false; }), true, false, false, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // The check is passed as a callback that counts its calls, so a needless question fails the
    // test even when the verdict is right.
    EXPECT_EQ(ValidTarget(c.facts, c.heal, [&] { ++asked; return c.noviceBlocks; }), c.valid) << c.name;
    EXPECT_EQ(asked, c.asksNovice ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace tdw
