#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerEvents.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialModule.h"

namespace tdw::SocialModule {

void ListenToLogin(engine::World& world) {
  GameEvent<PlayerLoginAccepted>::Subscribe(
      world, [](const PlayerLoginAccepted& e) { GroupManager::ServerOnLogin(e.accountId); });
}

}  // namespace tdw::SocialModule
