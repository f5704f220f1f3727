/*
 * Computes cannon damage, heals and shot rewards from plain values passed in; the random generator
 * is the one object whose state it changes. Damage has two stages: CalculateGroupDamage sums the
 * members, applies the shooter's bonuses, rolls and scales by hit chance, and ApplyFireTimeFactors
 * then works on a base damage with what holds at the moment of firing. Steps round to an integer
 * before the next one reads it, so moving or merging them can change results.
 */
#include "game/combat/CombatRules.h"

#include <algorithm>
#include <limits>

#include "engine/Random.h"
#include "game/common/PercentBoost.h"
#include "game/common/Saturating.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "util/Rounding.h"

namespace tdw::CombatRules {

int ReloadGroupKey(float reloadSeconds) { return util::RoundProductToInt(reloadSeconds, 1000.0f); }

// The inner max keeps the upper bound at 1 or more, since std::clamp is undefined when its bounds
// cross.
int BroadsideCount(int equipped, int maxPerKind) { return std::clamp(equipped, 1, std::max(1, maxPerKind)); }

float CastleReload(float reloadSeconds, float secondsOff) {
  if (!(secondsOff > 0)) return reloadSeconds;
  // With 3 s off, a 10 s reload becomes 7 s, while a 4 s reload stops at 1.6 s instead of reaching
  // 1 s.
  return std::max(reloadSeconds * 0.4f, reloadSeconds - secondsOff);
}

int Scale(int amount, float factor) { return util::RoundProductToInt(static_cast<float>(amount), factor); }

int GroupDamage::Finish(int roll) const { return std::max(0, Scale(roll, hitFactor)); }

GroupDamage PrepareGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo,
                               const GroupDamageInputs& in) {
  int64_t total = 0;
  double weighted = 0;
  for (const auto& m : members) {
    if (!m.cannon) continue;
    const int64_t perCannon = int64_t{ammo.damagePerCannon} +
                              (ammo.isHollowAmmo ? m.cannon->hollowAmmoDamageBonus : m.cannon->nonHollowAmmoDamageBonus);
    total = AddSaturating(total, int64_t{m.count} * perCannon);
    // The hit chance is weighted by damage, so strong cannons count for more: 1000 damage at 80 %
    // and 3000 at 60 % average to 65 %, not 70 %.
    weighted += static_cast<double>(m.count) * static_cast<double>(perCannon) * m.cannon->hitChancePercent;
  }
  GroupDamage g;
  // The cap applies to the bare sum; the bonuses below may lift the amount past it.
  int amount = static_cast<int>(std::clamp<int64_t>(total, 0, MaxSalvoDamage));
  if (in.gunnerSupport) amount = Scale(amount, 1.05f);
  if (in.castleDamagePercent > 0) amount = Scale(amount, 1.0f + in.castleDamagePercent / 100.0f);
  amount = BoostByPercent(amount, in.skillDamagePercent);
  if (in.bonusMapDamagePercent > 0) amount = Scale(amount, 1.0f + in.bonusMapDamagePercent / 100.0f);
  g.amount = amount;
  // The min keeps the bottom of the roll at or below the amount even for a ratio above 1.
  g.low = std::min(amount, Scale(amount, in.damageVarianceMinRatio));

  float hit = 100;
  // Without positive damage there are no weights to divide by, so the first member's chance stands
  // in, or 100 when there is none.
  if (total > 0) hit = static_cast<float>(weighted / static_cast<double>(total));
  else if (!members.empty() && members.front().cannon) hit = static_cast<float>(members.front().cannon->hitChancePercent);
  float factor = (hit + in.castleHitChancePercent + in.skillHitChancePercent + in.winterHitBonusPercent) / 100.0f;
  g.hitFactor = std::clamp(factor, 0.0f, 1.0f);
  return g;
}

int CalculateGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo,
                         const GroupDamageInputs& in, engine::Random& random) {
  const GroupDamage g = PrepareGroupDamage(members, ammo, in);
  // Hit chance lowers the damage instead of causing misses: an amount of 1000 with ratio 0.94
  // rolls 940 to 1000, and a roll of 960 at factor 0.65 deals 624. When both ends are equal, no
  // random number is drawn.
  int roll = g.amount;
  // Both ends included (a salvo saturated at the int range rolls up to one below it).
  if (g.low < g.amount)
    roll = random.Range(g.low, g.amount < std::numeric_limits<int>::max() ? g.amount + 1 : g.amount);
  return g.Finish(roll);
}

FireResult ApplyFireTimeFactors(int damage, const FireFactors& f, engine::Random& random) {
  FireResult r;
  if (f.hasSkin) damage = Scale(damage, f.skinCannonMultiplier);
  if (f.target == TargetKind::Npc) damage = Scale(damage, f.ammoNpcDamageMultiplier);
  // A clash factor of exactly 1 is skipped, which leaves the integer untouched; Scale passes it
  // through a float, exact for every integer only up to 16,777,216.
  if (f.clashDamageMultiplier != 1.0f) damage = Scale(damage, f.clashDamageMultiplier);
  if (f.target == TargetKind::Player && f.ammoPlayerDamageMultiplier != 1.0f && f.clashEnabled)
    damage = Scale(damage, f.ammoPlayerDamageMultiplier);
  if (f.swordHolder) damage = Scale(damage, f.swordDamageMultiplier);
  // The skill percentage acts on the already boosted damage: 1000 becomes 1100 with powder, then
  // 1210 with a skill of 10 %.
  if (f.powderUsed) damage = BoostByPercent(Scale(damage, 1.1f), f.skillPowderDamagePercent);
  if (f.salvoItemFactor != 1.0f) damage = Scale(damage, f.salvoItemFactor);
  bool crit = f.shooterBloodlust;
  // The chance is a fraction while the bonuses are percentages: 0.08 with 5 and 3 gives 0.16. The
  // draw comes before the target's bloodlust is looked at, so the number of draws does not depend
  // on the target.
  if (!crit) crit = random.Value() < f.critChance + (f.castleCritChancePercent + f.skillCritChancePercent) / 100.0f;
  if (!crit) crit = f.target == TargetKind::Player && f.targetBloodlust;
  if (crit) damage = Scale(damage, f.critMultiplier);
  r.crit = crit;
  // The trophy and skin bonuses by target come after the critical factor and so scale it as well;
  // a tower gets none of them.
  if (f.target == TargetKind::Npc) {
    damage = BoostByPercent(damage, f.trophyNpcDamagePercent);
    if (f.hasSkin) damage = Scale(damage, f.skinNpcMultiplier);
  } else if (f.target == TargetKind::Player) {
    damage = BoostByPercent(damage, f.trophyPlayerDamagePercent);
    if (f.hasSkin) damage = Scale(damage, f.skinPlayerMultiplier);
    damage = BoostByPercent(damage, f.skillPlayerDamagePercent);
  }
  r.damage = damage;
  return r;
}

int ShotExperience(const AmmoDefinition& ammo, const CannonDefinition& cannon, int count, float skillXpPercent) {
  // The ammunition's part is rounded once for the whole count, which keeps fractions: 0.3 for 10
  // cannons gives 3, where rounding per cannon would give 0.
  const int64_t base = int64_t{util::RoundProductToInt(ammo.experienceMultiplier, static_cast<float>(count))} +
                       int64_t{count} * cannon.experiencePerCannonPerSalvo;
  return BoostByPercent(ClampTo<int>(base), skillXpPercent);
}

int ShotElitePoints(const AmmoDefinition& ammo, const CannonDefinition& cannon, int count, float castleElitePercent,
                    float skillElitePercent) {
  int points = ClampTo<int>(int64_t{util::RoundProductToInt(ammo.elitePointMultiplier, static_cast<float>(count))} +
                            int64_t{count} * cannon.elitePointPerCannonPerSalvo);
  // The castle bonus is rounded before the skill bonus is applied to its result.
  if (points > 0 && castleElitePercent > 0) points = Scale(points, 1.0f + castleElitePercent / 100.0f);
  return BoostByPercent(points, skillElitePercent);
}

int FrostTickDamage(float fraction, int dealt) { return std::max(1, util::RoundProductToInt(fraction, static_cast<float>(dealt))); }

int GroupHeal(std::span<const SalvoMember> members, const AmmoDefinition& ammo) {
  int64_t raw = 0, cannons = 0, weighted = 0;
  for (const auto& m : members) {
    if (!m.cannon) continue;
    raw += int64_t{std::max(0, ammo.healPerCannon)} * m.count;
    cannons += m.count;
    weighted += int64_t{m.count} * m.cannon->hitChancePercent;
  }
  // Here the chance is weighted by cannon count alone: 4 at 90 % and 6 at 60 % give 72 %, so 50
  // per cannon heals 360.
  const float chance = cannons < 1 ? 100.0f : static_cast<float>(weighted) / static_cast<float>(cannons);
  const float hit = std::clamp(chance / 100.0f, 0.0f, 1.0f);
  // The volatile store forces the product to single precision before it is rounded.
  volatile float product = hit * static_cast<float>(raw);
  const float rounded = util::RoundHalfEven(static_cast<float>(product));
  // NaN, negative values and anything from 2^31 up give 0, which keeps the cast to int defined.
  if (!(rounded >= 0) || rounded >= 2147483648.0f) return 0;
  return static_cast<int>(rounded);
}

int CapHeal(int heal, const AmmoDefinition& ammo) {
  return ammo.maxHealPerSalvo >= 1 && heal >= ammo.maxHealPerSalvo ? ammo.maxHealPerSalvo : heal;
}

float HealFalloff(bool known, int hp, int maxHp) {
  if (!known || maxHp <= 0) return 1.0f;
  const float ratio = std::clamp(static_cast<float>(hp) / static_cast<float>(maxHp), 0.0f, 1.0f);
  if (ratio <= 0.5f) return 1.0f;
  // Maps the upper half of the hit points to 0..1: at 75 % t is 0.5 and the factor 0.625.
  const float t = std::clamp((ratio - 0.5f) * 2.0f, 0.0f, 1.0f);
  return 1.0f - 0.75f * t;
}

int FalloffHeal(float falloff, int heal) {
  return std::max(0, util::RoundProductToInt(falloff, static_cast<float>(heal)));
}

// Halves go to the even neighbour: 5 gives 2, 7 gives 4, and 1 would round to 0 but is lifted to
// 1.
int HealerShare(int xp) { return std::max(1, static_cast<int>(util::RoundHalfEven(static_cast<double>(xp) * 0.5))); }

}  // namespace tdw::CombatRules
