/*
 * Builds the display texts of quests and answers whether raid quests run, through callbacks stored
 * per world. Each text lookup makes a key from the upper-cased quest id and passes it to the
 * localisation manager with the definition's own text as fallback. The raid setters fill one half
 * each of a shared world service; the raid readers look that service up in the current world and
 * treat a lacking service or an unset callback as "no run" and "closed".
 */
#include "game/level/QuestText.h"

#include <utility>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "util/Text.h"

namespace tdw {
namespace {

struct RaidQuestSources {
  RaidQuestSource winter, invaders;
};

// The source of a raid event name in the current world: "winter" (any case), else the
// invaders raid; null without a world or before the raid events were installed.
const RaidQuestSource* SourceFor(std::string_view raidEvent) {
  engine::World* w = engine::World::Current();
  auto* sources = w ? w->FindService<RaidQuestSources>() : nullptr;
  if (!sources) return nullptr;
  return util::EqualsOrdinalIgnoreCase(raidEvent, "winter") ? &sources->winter : &sources->invaders;
}

}  // namespace

void RaidQuests::SetWinter(engine::World& world, RaidQuestSource source) {
  world.Service<RaidQuestSources>().winter = std::move(source);
}
void RaidQuests::SetInvaders(engine::World& world, RaidQuestSource source) {
  world.Service<RaidQuestSources>().invaders = std::move(source);
}

// For example, "q1_a" gives "QUEST_NAME_Q1_A".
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
  // A blank description skips the lookup, so a text stored under its key would not show.
  if (util::IsNullOrWhiteSpace(quest->description)) return quest->description;
  return L(DescriptionKey(quest->questId), quest->description);
}

std::string RaidQuests::RunKey(std::string_view raidEvent) {
  const RaidQuestSource* source = SourceFor(raidEvent);
  // The callback is tested first because calling an empty std::function throws.
  return source && source->runKey ? source->runKey() : std::string();
}

bool RaidQuests::IsOpen(const QuestDefinition* quest) {
  if (!quest || quest->raidEvent.empty()) return false;
  const RaidQuestSource* source = SourceFor(quest->raidEvent);
  return source && source->isOpen && source->isOpen(*quest);
}

}  // namespace tdw
