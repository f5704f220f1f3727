#pragma once
// What the player's quests ask of the later subsystems: the daily event quests and the
// winter event (world events), the reward granter and the trophy sink and bonuses. The
// later subsystems come after the quests in the module order; their install fills these in
// for the world. Each one left empty answers as if its subsystem were missing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/level/QuestDefinition.h"

namespace tdw {

namespace engine {
class Component;
class World;
}  // namespace engine

// The daily event-quest picker of the world, when one exists.
struct EventQuestSource {
  std::function<bool()> exists;
  std::function<std::string()> dayKey;               // "" without a picker
  std::function<std::string()> todaysIds;            // ";"-separated, for the prune log
  std::function<bool(std::string_view)> isTodays;    // false without a picker
  std::function<bool()> useOwnSlots;                 // false without a picker
  std::function<int()> maxActiveEventQuests;         // 2 without a picker
};

struct QuestNeighbours {
  EventQuestSource eventQuests;
  // Whether a ship name is one of the winter event's ships; a completed winter quest of a
  // player counts for the event.
  std::function<bool(std::string_view)> isWinterNpcName;
  std::function<void(const engine::Component*)> winterQuestCompleted;

  enum class Grant { Paid, Pending, Refused };
  // Pays one reward to the player; one the receiving side refused is kept for the next login.
  std::function<Grant(const engine::Component*, const QuestReward&, std::string_view source)> grantOrKeep;
  // One reward in a line ("+500 Altin"), for the completion notice.
  std::function<std::string(const QuestReward&)> rewardLabel;
  // The player's trophy bonus on a stat ("QuestXpPercent").
  std::function<int32_t(const engine::Component*, std::string_view, int32_t)> boost;
  // A progress key for the trophy sink.
  std::function<void(const engine::Component*, std::string_view, int32_t)> addProgress;

  // The world's neighbours (an empty set outside a world).
  static const QuestNeighbours& Of(const engine::World* world);
  static QuestNeighbours& For(engine::World& world);
};

}  // namespace tdw
