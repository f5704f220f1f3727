/*
 * Ties the login calendar and the kept rewards to a world: one call loads the calendar, the other
 * subscribes a payer to the login delivery event.
 */
#include "game/login_bonus/LoginBonusModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/player/PlayerEvents.h"

namespace tdw::LoginBonusModule {

bool InstallShared(engine::World& world) { return LoginBonusDefinition::Ensure(world); }

void ListenToLoginDeliveries(engine::World& world) {
  GameEvent<PlayerLoginDeliveries>::Subscribe(
      world, [](const PlayerLoginDeliveries& e) { RewardUtil::ServerPayPending(e.login, e.accountId); });
}

}  // namespace tdw::LoginBonusModule
