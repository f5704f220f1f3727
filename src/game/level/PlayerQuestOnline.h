#pragma once
// The player's quests; they come with the levels subsystem. So far the component keeps
// the account it was loaded for.
#include <string>

#include "engine/Component.h"

namespace tdw {

class PlayerQuestOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // Needs the level test quests, which do not exist yet.
  void ServerRepairStuckLevelTest() {}
  // Local player: rebuilds the quest coordinate markers for the current map (quests and
  // their markers are not built yet).
  void RespawnMarkersForCurrentMap() {}
  // Damage dealt to a computer ship of that name (the quests count it once they exist).
  void ServerNotifyNpcDamage(const std::string& /*npcName*/, int /*damage*/) {}
  // A kill for the kill goals (the quests count it once they exist); kept as the last one told.
  void ServerNotifyKill(const std::string& targetName, bool isPlayer) {
    lastKillTarget = targetName;
    lastKillWasPlayer = isPlayer;
    ++killsNotified;
  }
  std::string lastKillTarget;
  bool lastKillWasPlayer = false;
  int killsNotified = 0;
};

}  // namespace tdw
