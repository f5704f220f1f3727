#include "game/trophy_room/TrophyRoomModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/level/LevelEvents.h"
#include "game/trophy_room/PlayerTrophyOnline.h"

namespace tdw::TrophyRoomModule {

void InstallServer(engine::World& world) {
  GameEvent<LevelReached>::Subscribe(
      world, [](const LevelReached& e) { PlayerTrophyOnline::ServerAtLeast(e.player, "level", e.level); });
}

}  // namespace tdw::TrophyRoomModule
