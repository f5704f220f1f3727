/*
 * Both bodies are empty, so a flush or load changes nothing.
 */
#include "game/player/PlayerDeckOnline.h"

namespace tdw {

void PlayerDeckOnline::ServerSave() {}
void PlayerDeckOnline::ServerLoadNow(int) {}

}  // namespace tdw
