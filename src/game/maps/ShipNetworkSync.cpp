/*
 * Writes a ship's visual state on the server and, on clients, passes refresh requests to the
 * sprite callback, at client start and from the change hooks in the header.
 */
#include "game/maps/ShipNetworkSync.h"
#include "game/common/ServerGuard.h"

#include "engine/Log.h"
#include "game/maps/ShipMovement.h"

namespace tdw {

ShipNetworkSync::ShipNetworkSync() {
  syncInterval = ShipMovement::ObserverSyncInterval;
  ownerSyncInterval = ShipMovement::OwnerSyncInterval;
  paceByDistance = true;
}

void ShipNetworkSync::ServerSetVisualState(engine::Vec2 newDir, engine::Vec2 newSide, bool diagonal, bool moving) {
  if (!RequireServer(*this, "ShipNetworkSync", "ServerSetVisualState")) return;
  dir = newDir;
  side = newSide;
  isDiagonal = diagonal;
  isMoving = moving;
}

void ShipNetworkSync::OnStartClient() { RefreshSprite(); }

void ShipNetworkSync::RefreshSprite() {
  // A server without a client neither counts nor draws.
  if (!isClient()) return;
  ++spriteRefreshes;
  if (spriteController) spriteController();
}

}  // namespace tdw
