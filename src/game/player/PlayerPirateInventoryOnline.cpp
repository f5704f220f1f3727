/*
 * Gives the depot's load call an empty body, so calling it changes nothing.
 */
#include "game/player/PlayerPirateInventoryOnline.h"

namespace tdw {

void PlayerPirateInventoryOnline::ServerSetAccountIdAndLoad(int) {}

}  // namespace tdw
