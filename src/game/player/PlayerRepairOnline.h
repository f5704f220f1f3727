#pragma once
// The ship's repair; it comes with the repair support. Damage stops a running repair.
#include "engine/Component.h"

namespace tdw {

class PlayerRepairOnline : public engine::Component {
 public:
  bool isRepairing = false;
  void ServerCancelRepairByDamage() { isRepairing = false; }
  // The repair-support buff that brings Repairman John does not exist yet.
  bool HasRepairmanJohn() const { return false; }
  // Repairing without John holds the ship: the owner's click input refuses to steer.
  bool ShouldBlockMovementForLocalInput() const { return isRepairing && !HasRepairmanJohn(); }
};

}  // namespace tdw
