#pragma once
// The daily event quests: the key of the current event day, today's event quest ids and the
// slot settings. The picking itself comes with the world events; so far the manager holds
// what the scene or a test sets, idle (no event day, no quests) until then. A networked scene
// object: the server's values reach every client, whose quest window lists today's quests
// from them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class EventQuestManager : public net::NetworkBehaviour, public engine::WorldSingleton<EventQuestManager> {
  TDW_NETWORK_BEHAVIOUR(EventQuestManager);

 public:
  static constexpr const char* kObjectName = "EventQuestManager";

  // ---- synchronised, in this order ----
  // The UTC date (yyyy-MM-dd) after subtracting the daily restart hour; a forced day advance
  // appends "+" and a tick count.
  SyncVar<std::string> eventDayKey{this, "", &EventQuestManager::OnTextChanged};
  // Today's event quest ids, ";"-separated; while empty, the single first id.
  SyncVar<std::string> todaysEventQuestIds{this, "", &EventQuestManager::OnTextChanged};
  SyncVar<std::string> firstEventQuestId{this, "", &EventQuestManager::OnTextChanged};
  SyncVar<bool> eventQuestsUseOwnSlots{this, false};
  SyncVar<int32_t> maxActiveEventQuests{this, 2};

  static bool IsTodaysEventQuest(std::string_view questId);
  // Today's ids as a list (cached until the texts change).
  const std::vector<std::string>& TodaysEventQuestIds() const;

  // The world's object (networked, found by its scene id on every side), made when missing;
  // spawned when the server already runs.
  static EventQuestManager* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<EventQuestManager>(this); }
  void OnDestroy() override { world().ClearSingleton<EventQuestManager>(this); }

 private:
  // A client's quest window lists today's quests again.
  void OnTextChanged(const std::string&, const std::string&);

  mutable std::string cachedFrom_;
  mutable std::vector<std::string> cached_;
  mutable bool cacheValid_ = false;
};

}  // namespace tdw
