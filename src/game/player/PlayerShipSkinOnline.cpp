#include "game/player/PlayerShipSkinOnline.h"

namespace tdw {

void PlayerShipSkinOnline::ServerForceSaveNow() {}
void PlayerShipSkinOnline::ServerLoadSkinNow() {}

}  // namespace tdw
