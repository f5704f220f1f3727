#pragma once
// The numbers of cannon fire, apart from the component that calls them: reload groups and
// the castle's reload bonus, the base damage of a salvo, the fire-time factors in their
// order, shot rewards and frost ticks. Every multiplier is applied on its own: the product
// in single precision, rounded half to even to a 32-bit integer that saturates at the int
// range (util::RoundProductToInt); skill and trophy boosts multiply in double precision
// (BoostByPercent). This file is built without floating-point contraction.
#include <cstdint>
#include <span>

namespace tdw::engine {
class Random;
}

namespace tdw {

struct AmmoDefinition;
struct CannonDefinition;

// One kind of cannon in a salvo and how many of it fire.
struct SalvoMember {
  const CannonDefinition* cannon = nullptr;
  int count = 0;
};

namespace CombatRules {

inline constexpr int MaxSalvoDamage = 100000000;
// A critical hit's damage factor, unless scene data tunes the shooter's own.
inline constexpr float CritMultiplier = 1.25f;

// The reload in whole milliseconds, halves to even: 2.0 s and 2.0004 s share 2000.
int ReloadGroupKey(float reloadSeconds);
// How many cannons of one equipped kind fire in a broadside: at least 1 and at most the
// ship's equip limit per kind (a limit below 1 counts as 1).
int BroadsideCount(int equipped, int maxPerKind);
// The castle's seconds off a reload, never below 40 % of it; unchanged for 0 or less.
float CastleReload(float reloadSeconds, float secondsOff);
// round(amount x factor) in single precision.
int Scale(int amount, float factor);

// What the base damage reads of the shooter besides the members and the ammunition.
struct GroupDamageInputs {
  bool gunnerSupport = false;
  float castleDamagePercent = 0;
  float skillDamagePercent = 0;
  float bonusMapDamagePercent = 0;
  float damageVarianceMinRatio = 0.94f;
  float castleHitChancePercent = 0;
  float skillHitChancePercent = 0;
  float winterHitBonusPercent = 0;
};

// The salvo before its roll: the amount after the shooter's damage bonuses, the bottom of
// the roll and the hit factor (0..1) that scales whatever the roll gives.
struct GroupDamage {
  int amount = 0;
  int low = 0;
  float hitFactor = 1;
  // round(hitFactor x roll), at least 0.
  int Finish(int roll) const;
};
GroupDamage PrepareGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo,
                               const GroupDamageInputs& in);
// The whole base damage with an inclusive integer roll from the world's generator.
int CalculateGroupDamage(std::span<const SalvoMember> members, const AmmoDefinition& ammo,
                         const GroupDamageInputs& in, engine::Random& random);

// The one rule of a target cannon fire may start or go on at, from what it reads of the
// target: something cannon fire hits (a player ship, a computer ship or a tower), afloat with
// hit points left once the shots in flight land, on the shooter's map; for heal ammunition a
// player ship or a tower; for attack ammunition not a tower of the shooter's own guild, and a
// player ship only on a PvP map and out of novice protection. Novice protection is asked last
// and only when it decides (it may tell the shooter why).
struct TargetFacts {
  bool hittable = false;
  bool afloat = false;
  bool sameMap = true;
  bool playerShip = false;
  bool takesHeal = false;
  bool refusesAttacker = false;
  bool shooterOnPvpMap = true;
};
template <typename NoviceBlocks>
bool ValidTarget(const TargetFacts& t, bool heal, NoviceBlocks&& noviceBlocks) {
  if (!t.hittable || !t.afloat || !t.sameMap) return false;
  if (heal) return t.takesHeal;
  if (t.refusesAttacker) return false;
  if (!t.playerShip) return true;
  if (!t.shooterOnPvpMap) return false;
  return !noviceBlocks();
}

enum class TargetKind { Player, Npc, Tower };

// The fire-time factors in their order; the item consumptions (powder, salvo item) and the end
// of invisibility have happened when these values are taken.
struct FireFactors {
  TargetKind target = TargetKind::Player;
  bool hasSkin = false;
  float skinCannonMultiplier = 1, skinNpcMultiplier = 1, skinPlayerMultiplier = 1;
  float ammoNpcDamageMultiplier = 1, ammoPlayerDamageMultiplier = 1;
  bool clashEnabled = false;
  float clashDamageMultiplier = 1;  // for this ammunition and the target's side
  bool swordHolder = false;
  float swordDamageMultiplier = 1;
  bool powderUsed = false;
  float skillPowderDamagePercent = 0;
  float salvoItemFactor = 1;
  bool shooterBloodlust = false;
  float critChance = 0.08f;  // 0..1
  float castleCritChancePercent = 0, skillCritChancePercent = 0;
  bool targetBloodlust = false;
  float critMultiplier = CritMultiplier;
  float trophyNpcDamagePercent = 0, trophyPlayerDamagePercent = 0;
  float skillPlayerDamagePercent = 0;
};
struct FireResult {
  int damage = 0;
  bool crit = false;
};
// Steps 1 to 10 and the attacker's part of step 11 (the victim's locked reductions follow in
// the component). The random value is drawn only when the shooter's bloodlust is off.
FireResult ApplyFireTimeFactors(int baseDamage, const FireFactors& f, engine::Random& random);

// Experience and elite points of one member of a landed salvo, before the event boosts.
int ShotExperience(const AmmoDefinition& ammo, const CannonDefinition& cannon, int count, float skillXpPercent);
int ShotElitePoints(const AmmoDefinition& ammo, const CannonDefinition& cannon, int count, float castleElitePercent,
                    float skillElitePercent);
// One frost tick: round(fraction x dealt), at least 1.
int FrostTickDamage(float fraction, int dealt);

// Heal ammunition. A group's heal: the members' heal (negative counts as 0) scaled by their
// weighted hit chance, at least 0.
int GroupHeal(std::span<const SalvoMember> members, const AmmoDefinition& ammo);
// The group heal capped at the ammunition's salvo cap (1 or more).
int CapHeal(int heal, const AmmoDefinition& ammo);
// 1 up to half the hit points, then down to 0.25 at full; 1 without known hit points.
float HealFalloff(bool known, int hp, int maxHp);
// round(falloff x heal) in single precision.
int FalloffHeal(float falloff, int heal);
// A healer's share of the patient's experience: half, halves to even, at least 1.
int HealerShare(int xp);

}  // namespace CombatRules
}  // namespace tdw
