/*
 * Passes the ship and account of a login-deliveries event to the winter event, which sends its
 * gift notices while that event is handled.
 */
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/EventsModule.h"
#include "game/events/WinterEventManager.h"
#include "game/player/PlayerEvents.h"

namespace tdw::EventsModule {

void ListenToLoginDeliveries(engine::World& world) {
  GameEvent<PlayerLoginDeliveries>::Subscribe(world, [](const PlayerLoginDeliveries& e) {
    WinterEventManager::ServerDeliverGiftNotices(e.ship, e.accountId);
  });
}

}  // namespace tdw::EventsModule
