#pragma once
// The player's skill tree; it comes with the skill-tree subsystem. So far the component
// keeps the account it was loaded for.
#include <map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/PercentBoost.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/npc/HarpoonBonusSource.h"

namespace tdw {

// The stat kinds the skill tree adds to combat, movement and repair.
enum class SkillStat {
  None = 0,
  CritChancePercent = 1,
  ExperiencePercent = 2,
  BoardingDefensePercent = 3,
  RocketDamagePercent = 4,  // projectile-item damage dealt
  PowderDamagePercent = 5,
  DamagePercent = 6,
  HarpoonRangeFlat = 7,
  HarpoonReloadSeconds = 8,
  RocketReloadSeconds = 9,  // shortens the cooldown of "hell_fire"
  PlayerDamagePercent = 10,
  RocketDamageTakenReductionPercent = 11,  // projectile-item damage taken
  ShieldEffectPercent = 12,
  RepairSpeedPercent = 13,
  HarpoonDamagePercent = 14,
  MaxHpFlat = 15,
  HitChancePercent = 16,
  CannonRangeFlat = 17,
  MonsterGoldPercent = 18,
  NpcGoldPercent = 19,
  BoardingGoldPercent = 20,
  GlitterChestBootyPercent = 21,  // loot from chests and glitter other than pearls
  SpeedFlat = 22,
  ElitePointPercent = 23,
  GlitterChestPearlPercent = 24,  // pearls from chests and glitter
  RidersFireReloadSeconds = 25    // shortens the cooldown of "riders_fire"
};

class PlayerSkillTreeOnline : public engine::Component, public LoadoutBonusSource, public HarpoonBonusSource, public CombatBonusSource {
 public:
  void AddHarpoonBonuses(HarpoonBonuses& b) const override {
    b.skillDamagePercent += Get(gameObject(), SkillStat::HarpoonDamagePercent);
    b.skillRangeFlat += Get(gameObject(), SkillStat::HarpoonRangeFlat);
    b.skillReloadSeconds += Get(gameObject(), SkillStat::HarpoonReloadSeconds);
  }
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // The stat totals of the learnt skills (the tree fills them in as skills are learnt).
  std::map<SkillStat, float> statTotals;
  static float Get(const engine::GameObject& ship, SkillStat stat) {
    auto* t = ship.GetComponent<PlayerSkillTreeOnline>();
    if (!t) return 0;
    auto it = t->statTotals.find(stat);
    return it == t->statTotals.end() ? 0.0f : it->second;
  }
  float Stat(SkillStat stat) const {
    auto it = statTotals.find(stat);
    return it == statTotals.end() ? 0.0f : it->second;
  }
  void AddCombatBonuses(ShooterBonuses& b) const override {
    b.skillDamagePercent += Stat(SkillStat::DamagePercent);
    b.skillHitChancePercent += Stat(SkillStat::HitChancePercent);
    b.skillCritChancePercent += Stat(SkillStat::CritChancePercent);
    b.skillElitePointPercent += Stat(SkillStat::ElitePointPercent);
    b.skillPowderDamagePercent += Stat(SkillStat::PowderDamagePercent);
    b.skillPlayerDamagePercent += Stat(SkillStat::PlayerDamagePercent);
    b.skillExperiencePercent += Stat(SkillStat::ExperiencePercent);
    b.skillCannonRangeFlat += Stat(SkillStat::CannonRangeFlat);
  }
  // The amount raised by the stat's percent, multiplied in double precision; unchanged for
  // amounts of 0 or less and bonuses that are not positive.
  static int Boost(const engine::GameObject& ship, SkillStat stat, int amount) {
    return BoostByPercent(amount, Get(ship, stat));
  }
  float LoadoutBonus(LoadoutStat stat) const override {
    switch (stat) {
      case LoadoutStat::RepairSpeedPercent: return Total(SkillStat::RepairSpeedPercent);
      case LoadoutStat::BoardingDefensePercent: return Total(SkillStat::BoardingDefensePercent);
      case LoadoutStat::BoardingGoldPercent: return Total(SkillStat::BoardingGoldPercent);
      case LoadoutStat::WeaponSlotsFlat: return 0.0f;
    }
    return 0.0f;
  }

 private:
  float Total(SkillStat stat) const {
    auto it = statTotals.find(stat);
    return it == statTotals.end() ? 0.0f : it->second;
  }
};

}  // namespace tdw
