/*
 * Gives the depot's save and load calls empty bodies, so flushing stores nothing.
 */
#include "game/player/PlayerShipInventoryOnline.h"

namespace tdw {

void PlayerShipInventoryOnline::ServerSaveInventory() {}
void PlayerShipInventoryOnline::ServerSetAccountIdAndLoad(int) {}

}  // namespace tdw
