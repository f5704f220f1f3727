/*
 * Saving and loading do nothing here: both bodies are empty.
 */
#include "game/player/PlayerCannonInventoryOnline.h"

namespace tdw {

void PlayerCannonInventoryOnline::ServerSaveInventory() {}
void PlayerCannonInventoryOnline::ServerSetAccountIdAndLoad(int) {}

}  // namespace tdw
