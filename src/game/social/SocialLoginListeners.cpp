#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerEvents.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialModule.h"

namespace tdw::SocialModule {

void ListenToLogin(engine::World& world) {
  GameEvent<PlayerLoginAccepted>::Subscribe(
      world, [](const PlayerLoginAccepted& e) { GroupManager::ServerOnLogin(e.accountId); });
  // The profile has its login name by now; the group's lists take it at once.
  GameEvent<PlayerLoginSessionStarted>::Subscribe(
      world, [](const PlayerLoginSessionStarted& e) { GroupManager::ServerOnLoginNamed(e.accountId); });
}

}  // namespace tdw::SocialModule
