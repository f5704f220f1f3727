#pragma once
// A dizzy ship (heartbreaker ammunition) cannot be steered by its player and stops
// attacking. The server's dizzy routine and the circling sprites come with the
// status-effect visuals; other code reads the flag.
#include "game/maps/ShipMovement.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerDizzyEffectOnline : public net::NetworkBehaviour, public ShipStatusSource {
  TDW_NETWORK_BEHAVIOUR(PlayerDizzyEffectOnline);

 public:
  SyncVar<bool> isDizzy{this, false};

  bool ShipIsDizzy() const override { return isDizzy; }
};

}  // namespace tdw
