#pragma once
// The winter event. So far the gift notice delivery the login calls and what the client's
// panels read: whether the event runs and the local player's cookie count as the server last
// sent it. Without the event there are no notices and no cookies.
#include <cstdint>
#include <map>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

struct QuestDefinition;

class WinterEventManager : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(WinterEventManager);

 public:
  // The local player's winter record as the client knows it.
  struct PlayerState {
    int64_t cookies = 0;  // the event's currency
  };

  SyncVar<bool> eventActive{this, false};
  // The running event: its run id, its day and today's winter quest ids (";"-separated).
  // The event's schedule comes with the world events; so far they hold what is set.
  int64_t runId = 0;
  int currentDay = 0;
  std::string todaysQuestIds;

  // The first manager of the current world (inactive ones included), or null.
  static WinterEventManager* Instance();
  // While the event runs: "w", the run id, "d" and the day; else "".
  static std::string QuestRunKey();
  // A winter quest (raid event "winter", any case) of today's list while the event runs.
  static bool IsQuestOpen(const QuestDefinition& quest);

  static void ServerDeliverGiftNotices(engine::GameObject* player, int accountId);

  // The names of the event's ships (the snowman, each phase's small ship and admiral), as
  // the scene sets them.
  std::vector<std::string> shipNames;
  // Winter quests completed in the running event, per account.
  std::map<int, int> questsCompleted;
  // Whether a ship name, without regard to case, is one of the event's ships.
  static bool IsWinterNpcName(std::string_view name);
  // Counts one completed winter quest for the player (server only; none without a manager).
  static void ServerOnQuestCompleted(const engine::Component* player);

  // A manager exists in the current world and its event is on.
  static bool ClientActive();
  // The current world's last received state of the local player; null until one arrived.
  static const PlayerState* ClientState();
  // Keeps (or, with nothing, forgets) the state the server sent to this client.
  static void SetClientState(std::optional<PlayerState> state);

 protected:
  // Managers keep themselves in a list of their world from their Awake to their end, so that
  // asking for one (every frame, from the snowfall) reads that list, not every component.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
