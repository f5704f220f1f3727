#pragma once
// What the owner's boarding scan shows on the bottom bar's board button.
#include "game/common/ViewEvent.h"

namespace tdw {

// Raised after every scan: whether a boardable target is in reach, and the cooldown left.
struct BoardButtonShown {
  bool interactable = false;
  float cooldownRemaining = 0;
  float cooldownTotal = 0;
};

}  // namespace tdw
