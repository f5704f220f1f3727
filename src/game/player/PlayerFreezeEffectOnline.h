#pragma once
// A ship frozen by ice ammunition stops and takes no orders until the freeze ends; the
// same component keeps the end of the frost debuff. Combat sets both on the server; the
// ice overlay and the frost icon come with the status-effect visuals.
#include "game/maps/ShipMovement.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerFreezeEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerFreezeEffectOnline);

 public:
  SyncVar<bool> isFrozen{this, false};
  // Shared network clock seconds at which the frost debuff ends; 0 = none.
  SyncVar<double> frostDebuffEndTime{this, 0};

  bool ShipIsFrozen() const override { return isFrozen; }
};

}  // namespace tdw
