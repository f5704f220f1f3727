#include "game/level/QuestText.h"

#include "game/data/LocalizationManager.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"
#include "util/Text.h"

namespace tdw {

std::string QuestText::NameKey(std::string_view questId) { return "QUEST_NAME_" + util::ToUpperInvariant(questId); }
std::string QuestText::DescriptionKey(std::string_view questId) {
  return "QUEST_DESC_" + util::ToUpperInvariant(questId);
}

std::string QuestText::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string QuestText::Name(const QuestDefinition* quest) {
  if (!quest) return {};
  return L(NameKey(quest->questId), quest->displayName);
}

std::string QuestText::Description(const QuestDefinition* quest) {
  if (!quest) return {};
  if (util::IsNullOrWhiteSpace(quest->description)) return quest->description;
  return L(DescriptionKey(quest->questId), quest->description);
}

std::string RaidQuests::RunKey(std::string_view raidEvent) {
  if (util::EqualsOrdinalIgnoreCase(raidEvent, "winter")) return WinterEventManager::QuestRunKey();
  return InvadersRaidEventManager::RaidRunKey();
}

bool RaidQuests::IsOpen(const QuestDefinition* quest) {
  if (!quest || quest->raidEvent.empty()) return false;
  if (util::EqualsOrdinalIgnoreCase(quest->raidEvent, "winter")) return WinterEventManager::IsQuestOpen(*quest);
  return InvadersRaidEventManager::IsRaidQuestOpen(*quest);
}

}  // namespace tdw
