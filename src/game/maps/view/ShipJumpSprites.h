#pragma once
// The ship's sprites during a jump to the next map: every sprite renderer of the ship
// (inactive children included) goes off while it jumps and on again after it, except those
// of the hit, fire and explosion effects, which their effects switch on.
#include "engine/Component.h"
#include "game/maps/MapTransitionOnline.h"

namespace tdw {

class ShipJumpSprites : public engine::Component, public MapJumpShipView {
 public:
  void ShowShipForJump(bool on) override;
};

}  // namespace tdw
