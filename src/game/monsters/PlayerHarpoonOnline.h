#pragma once
// The player's harpoon weapon; it comes with the sea monsters. Cannon fire stops a running
// harpoon attack when it starts.
#include "engine/Component.h"

namespace tdw {

class PlayerHarpoonOnline : public engine::Component {
 public:
  bool harpoonAttacking = false;
  void ServerStopHarpoonAttack() { harpoonAttacking = false; }
};

}  // namespace tdw
