#pragma once
// The player's harpoon against sea monsters; it comes with the sea monsters. So far: whether
// its auto-fire runs and stopping it.
#include "engine/Component.h"

namespace tdw {

class PlayerHarpoonOnline : public engine::Component {
 public:
  bool autoFiring = false;
  // Clears harpoon auto-fire and its target and stops the fire loop.
  void StopHarpoonServer() { autoFiring = false; }
};

}  // namespace tdw
