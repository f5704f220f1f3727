/*
 * Boots the mobile session on the client world it is handed.
 */
#include "game/player/PlayerModule.h"

#include "engine/World.h"
#include "game/player/MobileSession.h"

namespace tdw::PlayerModule {

void InstallClient(engine::World& world) { MobileSession::Boot(world); }

}  // namespace tdw::PlayerModule
