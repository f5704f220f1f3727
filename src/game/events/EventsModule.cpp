#include "game/events/EventsModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/items/LootEvents.h"
#include "game/level/QuestText.h"

namespace tdw::EventsModule {

void InstallShared(engine::World& world) {
  RaidQuests::SetWinter(world, {&WinterEventManager::QuestRunKey, &WinterEventManager::IsQuestOpen});
  RaidQuests::SetInvaders(world, {&InvadersRaidEventManager::RaidRunKey, &InvadersRaidEventManager::IsRaidQuestOpen});
  ListenToQuests(world);
}

void InstallServer(engine::World& world) {
  InstallNeighbours(world);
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
}

}  // namespace tdw::EventsModule
