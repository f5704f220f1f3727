#include "game/admin/AdminModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminChatAccess.h"
#include "game/admin/AdminSystem.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerEvents.h"

namespace tdw::AdminModule {

void InstallServer(engine::World& world) {
  ChatStaffAccess::Register(world, &AdminChatAccess::Shared());
  GameEvent<PlayerLoginBanCheck>::Subscribe(world, [](const PlayerLoginBanCheck& e) {
    auto* admin = e.ship ? e.ship->GetComponent<AdminSystem>() : nullptr;
    if (admin && admin->ServerRefuseBannedLogin(e.accountId) && e.refused) *e.refused = true;
  });
  GameEvent<PlayerLoginSessionStarted>::Subscribe(world, [](const PlayerLoginSessionStarted& e) {
    if (auto* admin = e.ship ? e.ship->GetComponent<AdminSystem>() : nullptr) admin->ServerCheckAdmin(e.accountId);
  });
  GameEvent<OnlineAccountCountChanged>::Subscribe(
      world, [](const OnlineAccountCountChanged& e) { AdminSystem::ServerBroadcastOnlineCount(e.count); });
}

}  // namespace tdw::AdminModule
