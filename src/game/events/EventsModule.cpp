/*
 * Wires the world's events together in two steps. InstallShared hands the raid quests their
 * queries, and InstallServer builds the event objects, then the spawners, the switches and finally
 * the listeners that feed gains, loot and ship deaths into the managers.
 */
#include "game/events/EventsModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/EventCalendar.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventWiring.h"
#include "game/events/ServerEventSwitches.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/items/LootEvents.h"
#include "game/level/QuestText.h"

namespace tdw::EventsModule {

void InstallShared(engine::World& world) {
  // Functions are handed over, not values, so the run key and the open state are worked out when a
  // quest asks.
  RaidQuests::SetWinter(world, {&WinterEventManager::QuestRunKey, &WinterEventManager::IsQuestOpen});
  RaidQuests::SetInvaders(world, {&InvadersRaidEventManager::RaidRunKey, &InvadersRaidEventManager::IsRaidQuestOpen});
  ListenToQuests(world);
  WinterEventManager::InstallGiftTemplate(world);
}

bool InstallServer(engine::World& world) {
  // A failure is only remembered here: the rest is still installed, and the caller learns of it
  // from the return value.
  const bool ok = InstallNeighbours(world);
  EventCalendarTicker::Ensure(world);
  // InstallNeighbours stores this service, so it has to run first; after a broken file there is
  // none and no event spawner is made.
  if (const EventWiring* wiring = world.FindService<EventWiring>()) EventWiringBuild::Spawners(world, *wiring);
  // The switchboard reads events.txt and the switches before the server starts the managers.
  ServerEventSwitches::ApplyAtSceneLoad(world);
  ListenToPlayerGains(world);
  ListenToLoadout(world);
  ListenToNpc(world);
  // The kraken event's manager is looked up when the glitter is taken: it may start later.
  GameEvent<KrakenQueueWon>::Subscribe(world, [](const KrakenQueueWon& e) {
    if (auto* kraken = KrakenEventManager::Instance()) kraken->ServerJoinQueue(&e.collector);
  });
  GameEvent<KrakenDesignWon>::Subscribe(world, [](const KrakenDesignWon& e) {
    if (auto* kraken = KrakenEventManager::Instance()) kraken->ServerAwardDesign(&e.collector);
  });
  world.Service<LootBonuses>().shownXp = [](int amount, const engine::Component* collector) {
    return EventGainBoostOnline::DisplayXp(amount, collector);
  };
  return ok;
}

}  // namespace tdw::EventsModule
