#pragma once
// The texts of a quest and the runs of raid quests. A quest's name and description come
// from "QUEST_NAME_<ID>" and "QUEST_DESC_<ID>" with the id in upper case, so two ids that
// differ only in case share one text.
#include <functional>
#include <string>
#include <string_view>

#include "game/level/QuestDefinition.h"

namespace tdw {

namespace engine {
class World;
}

struct QuestText {
  // The localised name, with `displayName` as fallback; "" for no definition.
  static std::string Name(const QuestDefinition* quest);
  // A blank description is returned as it stands; otherwise the localised description
  // with `description` as fallback; "" for no definition.
  static std::string Description(const QuestDefinition* quest);
  // The key's text from the localisation manager, else the fallback.
  static std::string L(std::string_view key, std::string_view fallback);
  static std::string NameKey(std::string_view questId);
  static std::string DescriptionKey(std::string_view questId);
};

// How one raid event reads its quests: the key of its current run ("" while none runs) and
// whether a quest of it is open now. The raid events come later in the module order; their
// install hands these to the quests.
struct RaidQuestSource {
  std::function<std::string()> runKey;
  std::function<bool(const QuestDefinition&)> isOpen;
};

struct RaidQuests {
  // The world's winter event and invaders raid; without one its quests stay closed.
  static void SetWinter(engine::World& world, RaidQuestSource source);
  static void SetInvaders(engine::World& world, RaidQuestSource source);

  // The key of the current run of a raid event: the winter event's for "winter" (any case),
  // the invaders raid's for any other value. "" while no run is active.
  static std::string RunKey(std::string_view raidEvent);
  // Whether a raid quest is open now; false for no definition or a quest of no raid.
  static bool IsOpen(const QuestDefinition* quest);
};

}  // namespace tdw
