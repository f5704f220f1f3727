#include "game/maps/ShipNetworkSync.h"
#include "game/common/ServerGuard.h"

#include "engine/Log.h"

namespace tdw {

void ShipNetworkSync::ServerSetVisualState(engine::Vec2 newDir, engine::Vec2 newSide, bool diagonal, bool moving) {
  if (!RequireServer(*this, "ShipNetworkSync", "ServerSetVisualState")) return;
  dir = newDir;
  side = newSide;
  isDiagonal = diagonal;
  isMoving = moving;
}

void ShipNetworkSync::OnStartClient() { RefreshSprite(); }

void ShipNetworkSync::RefreshSprite() {
  if (!isClient()) return;
  ++spriteRefreshes;
  if (spriteController) spriteController();
}

}  // namespace tdw
