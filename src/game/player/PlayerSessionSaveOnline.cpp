#include "game/player/PlayerSessionSaveOnline.h"

namespace tdw {

void PlayerSessionSaveOnline::ServerSaveNow() {}
void PlayerSessionSaveOnline::ServerLoadSession() {}

}  // namespace tdw
