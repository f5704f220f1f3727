#pragma once
// What raises a ship's harpoon: the trophies, the castles and the skill tree each implement
// this on their component and add their own figures. Both sides read it (the cooldown fill on
// the client, the range and damage on the server), so it is an interface of the ship's
// components rather than an install-time hook.
#include "engine/GameObject.h"

namespace tdw {

struct HarpoonBonuses {
  float trophyDamagePercent = 0;  // the trophies' "MonsterDamagePercent"
  float castleDamagePercent = 0;
  float skillDamagePercent = 0;
  float castleRangePercent = 0;
  float skillRangeFlat = 0;
  float castleReloadSeconds = 0;  // seconds taken off the cooldown
  float skillReloadSeconds = 0;
};

class HarpoonBonusSource {
 public:
  virtual ~HarpoonBonusSource() = default;
  virtual void AddHarpoonBonuses(HarpoonBonuses& bonuses) const = 0;

  // The sum of every source on the ship; zeros without any.
  static HarpoonBonuses Of(const engine::GameObject& ship) {
    HarpoonBonuses b;
    for (const auto* s : ship.GetComponents<HarpoonBonusSource>()) s->AddHarpoonBonuses(b);
    return b;
  }
};

}  // namespace tdw
