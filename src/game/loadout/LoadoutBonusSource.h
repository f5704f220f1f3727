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

  // What the ship's sources give together; 0 without any. The ship keeps its list of sources
  // until its components change (each source keeps its own totals), so the repair's and the
  // cannon slots' ticks of every ship cast through the ship's components once, not per call.
  static float Sum(const engine::GameObject& ship, LoadoutStat stat) {
    float total = 0;
    for (const LoadoutBonusSource* source : ship.KeptComponents<LoadoutBonusSource>())
      total += source->LoadoutBonus(stat);
    return total;
  }
};

}  // namespace tdw
