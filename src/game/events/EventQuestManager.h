#pragma once
// The daily event quests: which quests of the pool are today's, picked in rotation through
// the pool one event-quest day at a time. The pick is kept in "eventquest/state.dat" so that a
// restart within the same day offers the same quests. A networked scene object: the server's
// pick, day key and slot settings reach every client, whose quest window lists them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "net/NetworkBehaviour.h"
#include "util/DateFormat.h"

namespace tdw {

// The stored pick: the day it was made for, the pool index where its walk stopped (-1: no
// walk) and the ids joined by ";".
struct EventQuestState {
  std::string day;
  int index = -1;
  std::string questIds;
};
// Three lines "Day=", "Index=", "QuestId=", each ended by "\n".
std::string EventQuestStateText(const EventQuestState& state);
// Lines split at "=" and used only with exactly two parts; names compared with case; an
// "Index" that does not parse reads 0.
EventQuestState ParseEventQuestState(std::string_view text);
// The event-quest day: the UTC date of `utc` minus the restart hour alone, "yyyy-MM-dd".
std::string EventQuestDayKey(util::SysTime utc, int restartHourUtc);

// One day's walk through the pool: from the entry after `lastIndex`, round-robin, at most one
// pass, until `capacity` ids (at least 1) are picked; empty ids, repeats and ids that `known`
// refuses are skipped (`unknown` hears the refused ones).
struct EventQuestPick {
  std::vector<std::string> ids;
  int index = -1;
};
EventQuestPick PickEventQuests(const std::vector<std::string>& pool, int lastIndex, int capacity,
                               const std::function<bool(const std::string&)>& known,
                               const std::function<void(const std::string&)>& unknown);

class EventQuestManager : public net::NetworkBehaviour, public engine::WorldSingleton<EventQuestManager> {
  TDW_NETWORK_BEHAVIOUR(EventQuestManager);

 public:
  static constexpr const char* kObjectName = "EventQuestManager";
  static constexpr const char* StateFolder = "eventquest";
  static constexpr const char* StateFile = "state.dat";
  static constexpr int DefaultRestartHourUtc = 9;

  // ---- tuning (scene data) ----
  // The candidate quest ids, in rotation order; the switchboard replaces the list.
  std::vector<std::string> eventQuestPool;
  int questsPerDay = 2;

  // ---- synchronised, in this order ----
  SyncVar<std::string> todaysEventQuestId{this, "", &EventQuestManager::OnTextChanged};
  SyncVar<bool> eventQuestsUseOwnSlots{this, false};
  SyncVar<int32_t> maxActiveEventQuests{this, 2};
  SyncVar<std::string> todaysEventQuestIds{this, "", &EventQuestManager::OnTextChanged};
  // The current event-quest day "yyyy-MM-dd"; a forced day advance appends "+" and ticks.
  SyncVar<std::string> eventDayKey{this, "", &EventQuestManager::OnTextChanged};

  // Today's ids: `todaysEventQuestIds` split at ";" without empty pieces, else the first id.
  const std::vector<std::string>& TodaysEventQuestIds() const;
  static bool IsTodaysEventQuest(std::string_view questId);

  // ---- server ----
  // A new day key and a pick from the start of the pool (an empty pool stores no ids).
  void ServerRepickForPoolChange();
  // Moves the players to a new event-quest day with the next pick.
  void ServerForceAdvanceDay();
  // At start: restores today's stored pick while it still fits, else picks the next day.
  void ServerAdvanceIfNewDay();

  // The world's object (networked, found by its scene id on every side), made when missing;
  // spawned when the server already runs.
  static EventQuestManager* EnsureSceneObject(engine::World& world);

  std::string StatePath() const;
  std::string TodayKey() const;

 protected:
  void Awake() override { world().SetSingleton<EventQuestManager>(this); }
  void OnDestroy() override { world().ClearSingleton<EventQuestManager>(this); }
  void OnStartServer() override;

 private:
  void ServerPickNextDay(const std::string& dayKey, int lastIndex);
  void ApplyPick(const std::string& ids);
  EventQuestState ReadState() const;
  void WriteState(const EventQuestState& state) const;
  bool IsKnown(const std::string& id) const;
  // A client's quest window lists today's quests again.
  void OnTextChanged(const std::string&, const std::string&);

  mutable std::string cachedIdsSource_;
  mutable std::vector<std::string> cachedIds_;
  mutable bool cacheValid_ = false;
};

}  // namespace tdw
