#include "game/invite/InviteModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/level/LevelEvents.h"

namespace tdw::InviteModule {

void InstallServer(engine::World& world) {
  ListenToPlayer(world);
  GameEvent<LevelReached>::Subscribe(
      world, [](const LevelReached& e) { PlayerInviteOnline::ServerOnLevelUp(e.player, e.level); });
}

}  // namespace tdw::InviteModule
