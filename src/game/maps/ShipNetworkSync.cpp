#include "game/maps/ShipNetworkSync.h"

#include "engine/Log.h"

namespace tdw {

void ShipNetworkSync::ServerSetVisualState(engine::Vec2 newDir, engine::Vec2 newSide, bool diagonal, bool moving) {
  if (!isServer()) {
    engine::Log::Warning("[ShipNetworkSync] ServerSetVisualState sunucu dışında çağrıldı.");
    return;
  }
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
