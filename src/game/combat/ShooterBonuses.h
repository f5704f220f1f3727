#pragma once
// What the later subsystems' components on a ship add to its cannon fire, each in its own
// units: the castles, the skill tree, the bonus map and the trophy shelves. Each of those
// components implements CombatBonusSource and fills in its own fields; a ship without one
// keeps that field at 0.
#include "engine/GameObject.h"

namespace tdw {

struct ShooterBonuses {
  float castleDamagePercent = 0;
  float castleHitChancePercent = 0;
  float castleCritChancePercent = 0;
  float castleElitePointPercent = 0;
  float castleReloadSeconds = 0;  // seconds taken off a cannon's reload
  float skillDamagePercent = 0;
  float skillHitChancePercent = 0;
  float skillCritChancePercent = 0;
  float skillElitePointPercent = 0;
  float skillPowderDamagePercent = 0;
  float skillPlayerDamagePercent = 0;
  float skillExperiencePercent = 0;
  float skillCannonRangeFlat = 0;
  float bonusMapDamagePercent = 0;
  float trophyNpcDamagePercent = 0;
  float trophyPlayerDamagePercent = 0;

  // Everything the ship's sources add, on either side.
  static ShooterBonuses Of(const engine::GameObject& ship);
};

class CombatBonusSource {
 public:
  virtual ~CombatBonusSource() = default;
  virtual void AddCombatBonuses(ShooterBonuses& bonuses) const = 0;
};

inline ShooterBonuses ShooterBonuses::Of(const engine::GameObject& ship) {
  ShooterBonuses b;
  for (const CombatBonusSource* s : ship.GetComponents<CombatBonusSource>()) s->AddCombatBonuses(b);
  return b;
}

}  // namespace tdw
