#pragma once
// The ship's repair; it comes with the repair support. Damage stops a running repair.
#include "engine/Component.h"

namespace tdw {

class PlayerRepairOnline : public engine::Component {
 public:
  bool isRepairing = false;
  void ServerCancelRepairByDamage() { isRepairing = false; }
};

}  // namespace tdw
