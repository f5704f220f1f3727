#pragma once
// The bonuses that later subsystems (the castles, the skill tree) add to the loadout's rules
// for one ship: their components on the ship implement this, and the loadout sums what they
// give, so the loadout never names them.
#include "engine/GameObject.h"

namespace tdw {

enum class LoadoutStat {
  RepairSpeedPercent,
  BoardingDefensePercent,  // raises the crew's power against a boarding
  BoardingGoldPercent,     // raises the gold a won boarding takes
  WeaponSlotsFlat,
};

class LoadoutBonusSource {
 public:
  virtual ~LoadoutBonusSource() = default;
  virtual float LoadoutBonus(LoadoutStat stat) const = 0;

  // What the ship's sources give together; 0 without any.
  static float Sum(const engine::GameObject& ship, LoadoutStat stat) {
    float total = 0;
    for (const LoadoutBonusSource* source : ship.GetComponents<LoadoutBonusSource>())
      total += source->LoadoutBonus(stat);
    return total;
  }
};

}  // namespace tdw
