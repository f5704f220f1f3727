#pragma once
// The ship's cannon combat; it comes with cannon combat. So far: whether it auto-attacks,
// stopping that, and the critical multiplier its hits use.
#include "engine/Component.h"

namespace tdw {

class PlayerCombatOnline : public engine::Component {
 public:
  float critMultiplier = 1.0f;
  bool autoAttack = false;
  bool IsAttacking() const { return autoAttack; }
  void ServerForceStopAttack() { autoAttack = false; }
};

}  // namespace tdw
