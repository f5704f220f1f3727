/*
 * Forwards what happens to computer ships to the hunt and the kraken event, and has reward notices
 * show experience with the event boost. Each handler fetches its manager anew and drops the event
 * when there is none.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventNpcManager.h"
#include "game/events/EventsModule.h"
#include "game/events/KrakenEventManager.h"
#include "game/npc/NpcEvents.h"

namespace tdw::EventsModule {

void ListenToNpc(engine::World& world) {
  // The managers are looked up at the moment: an event may start after the server.
  GameEvent<ComputerShipDied>::Subscribe(world, [](const ComputerShipDied& e) {
    auto* hunt = EventNpcManager::Instance();
    if (!hunt) return;
    // The event ship is tested first, so a ship with both flags counts as a dead admiral and not
    // also as a normal kill.
    if (e.isEventNpc) hunt->ServerNotifyEventAdmiralDied(e.mapNumber, e.mapLayer, e.position);
    else if (e.isEventCounterNpc) hunt->ServerNotifyNormalNpcKilled(e.mapNumber, e.mapLayer, e.position);
  });
  GameEvent<NpcElitePointsEarned>::Subscribe(world, [](const NpcElitePointsEarned& e) {
    if (auto* kraken = KrakenEventManager::Instance()) kraken->ServerNotifyElitePoints(e.player, e.amount);
  });
  GameEvent<NpcPoisonShotLanded>::Subscribe(world, [](const NpcPoisonShotLanded& e) {
    if (auto* kraken = KrakenEventManager::Instance()) kraken->ServerApplyPoison(e.target, e.damage, e.shooter);
  });
  // This is a single hook rather than a subscription: assigning it again replaces the function set
  // before.
  world.Service<NpcBonuses>().shownXp = [](int xp, const engine::Component* player) {
    return EventGainBoostOnline::DisplayXp(xp, player);
  };
}

}  // namespace tdw::EventsModule
