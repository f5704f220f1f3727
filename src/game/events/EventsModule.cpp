#include "game/events/EventsModule.h"

#include "engine/World.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/level/QuestText.h"

namespace tdw::EventsModule {

void InstallShared(engine::World& world) {
  RaidQuests::SetWinter(world, {&WinterEventManager::QuestRunKey, &WinterEventManager::IsQuestOpen});
  RaidQuests::SetInvaders(world, {&InvadersRaidEventManager::RaidRunKey, &InvadersRaidEventManager::IsRaidQuestOpen});
}

}  // namespace tdw::EventsModule
