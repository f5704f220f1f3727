#pragma once
// The daily event quests: the key of the current event day, today's event quest ids and the
// slot settings. The picking itself comes with the world events; so far the manager holds
// what the scene or a test sets, idle (no event day, no quests) until then.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class EventQuestManager : public engine::Component, public engine::WorldSingleton<EventQuestManager> {
 public:
  static constexpr const char* kObjectName = "EventQuestManager";

  // The UTC date (yyyy-MM-dd) after subtracting the daily restart hour; a forced day advance
  // appends "+" and a tick count.
  std::string eventDayKey;
  // Today's event quest ids, ";"-separated; while empty, the single first id.
  std::string todaysEventQuestIds;
  std::string firstEventQuestId;
  bool eventQuestsUseOwnSlots = false;
  int maxActiveEventQuests = 2;

  static bool IsTodaysEventQuest(std::string_view questId);
  // Today's ids as a list (cached until the texts change).
  const std::vector<std::string>& TodaysEventQuestIds() const;

 protected:
  void Awake() override { world().SetSingleton<EventQuestManager>(this); }
  void OnDestroy() override { world().ClearSingleton<EventQuestManager>(this); }

 private:
  mutable std::string cachedFrom_;
  mutable std::vector<std::string> cached_;
  mutable bool cacheValid_ = false;
};

}  // namespace tdw
