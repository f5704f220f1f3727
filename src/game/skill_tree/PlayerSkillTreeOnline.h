#pragma once
// The player's skill tree; it comes with the skill-tree subsystem. So far the component
// keeps the account it was loaded for.
#include <map>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

// The stat kinds the skill tree adds to combat, movement and repair.
enum class SkillStat { ShieldEffectPercent, RepairSpeedPercent };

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
};

}  // namespace tdw
