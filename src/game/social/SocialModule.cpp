/*
 * Wires a server world's events to groups and bot detection in one call. The login and combat
 * subscriptions go in first, then the item and ship ones, whose handlers only pass the event's
 * fields on to BotDetectionSystem.
 */
#include "game/social/SocialModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/maps/MapEvents.h"
#include "game/bot_detection/BotDetectionSystem.h"

namespace tdw::SocialModule {

void InstallServer(engine::World& world) {
  ListenToLogin(world);
  ListenToCombat(world);
  GameEvent<ItemUseRequested>::Subscribe(
      world, [](const ItemUseRequested& e) { BotDetectionSystem::ReportItem(e.accountId, e.playerName); });
  GameEvent<ShipMoveOrdered>::Subscribe(world, [](const ShipMoveOrdered& e) {
    BotDetectionSystem::ReportMove(e.accountId, e.name, e.destination);
  });
  GameEvent<ShipMoveThrottled>::Subscribe(
      world, [](const ShipMoveThrottled& e) { BotDetectionSystem::ReportThrottle(e.accountId, e.name); });
}

}  // namespace tdw::SocialModule
