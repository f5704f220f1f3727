#pragma once
// The local player's target selection. Selection, cycling and the hover cursor come with
// click-to-move; so far the physics layers of targetable colliders, which the mover's own
// click handler tests first so that a click on a target does not also steer.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"
#include "physics/LayerMask.h"

namespace tdw {

class PlayerTargeting : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerTargeting);

 public:
  physics::LayerMask targetLayerMask;
  float maxTargetDistance = 35.0f;
  float doubleClickWindow = 0.35f;
  bool scrollTargetCycleEnabled = true;
  // The local player's selected target (selection itself comes with click-to-move).
  engine::Handle<engine::GameObject> currentTarget;
};

}  // namespace tdw
