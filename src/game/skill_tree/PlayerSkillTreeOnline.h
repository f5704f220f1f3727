#pragma once
// The player's skill tree; it comes with the skill-tree subsystem. So far the component
// keeps the account it was loaded for.
#include <map>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/common/PercentBoost.h"

namespace tdw {

// The stat kinds the skill tree adds to combat, movement and repair.
enum class SkillStat {
  ShieldEffectPercent = 0,
  RepairSpeedPercent = 1,
  ExperiencePercent = 2,
  PowderDamagePercent = 3,
  DamagePercent = 4,
  PlayerDamagePercent = 5,
  HitChancePercent = 6,
  HarpoonRangeFlat = 7,
  ElitePointPercent = 9,
  CritChancePercent = 10,
  CannonRangeFlat = 17,
  NpcGoldPercent = 19,
  BoardingDefensePercent = 21,
  BoardingGoldPercent = 22,
  GlitterChestPearlPercent = 24,  // pearls from chests and glitter
  GlitterChestBootyPercent = 25   // loot from chests and glitter other than pearls
};

class PlayerSkillTreeOnline : public engine::Component {
 public:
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
  // The amount raised by the stat's percent, multiplied in double precision; unchanged for
  // amounts of 0 or less and bonuses that are not positive.
  static int Boost(const engine::GameObject& ship, SkillStat stat, int amount) {
    return BoostByPercent(amount, Get(ship, stat));
  }
};

}  // namespace tdw
