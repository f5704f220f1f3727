#include "game/events/InvadersRaidEventManager.h"

#include "game/level/QuestDefinition.h"
#include "util/Text.h"

namespace tdw {

std::string InvadersRaidEventManager::RaidRunKey() {
  auto* m = Instance();
  return m && m->eventActive ? std::to_string(m->runStartTicks) : std::string();
}

bool InvadersRaidEventManager::IsRaidQuestOpen(const QuestDefinition& quest) {
  if (!util::EqualsOrdinalIgnoreCase(quest.raidEvent, "invaders")) return false;
  auto* m = Instance();
  return m && m->eventActive && quest.raidStage == m->currentStage;
}

}  // namespace tdw
