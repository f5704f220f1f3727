#pragma once
// What a ship's items do to cannon fire, as the item inventory implements it: a ship hidden
// by invisibility cannot be attacked, the salvo items widen or narrow the range, bloodlust
// takes more critical hits, and every fired group spends powder and a salvo item and breaks
// the shooter's invisibility; a hit cancels the shooter's talisman channel.
#include "engine/GameObject.h"

namespace tdw {

class CombatItemEffects {
 public:
  virtual ~CombatItemEffects() = default;

  // Both sides.
  virtual bool CombatInvisible() const = 0;
  virtual float CombatSalvoRangeMultiplier() const = 0;
  virtual bool CombatBloodlust() const = 0;

  // --- server ---
  virtual void ServerCombatBreakInvisible() = 0;
  // Spends one powder when powder is switched on; true when it was spent.
  virtual bool ServerCombatUsePowder() = 0;
  // Spends the active salvo item; its damage factor.
  virtual float ServerCombatUseSalvoItem() = 0;
  // The ship's own hit landed on a computer ship or tower (`npcOrTower`) or a player ship.
  virtual void ServerCombatCancelChannel(bool npcOrTower) = 0;

  static CombatItemEffects* Of(const engine::GameObject* ship) {
    return ship ? ship->GetComponent<CombatItemEffects>() : nullptr;
  }
};

}  // namespace tdw
