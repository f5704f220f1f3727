#pragma once
// The player's quests; they come with the levels subsystem. So far the component keeps
// the account it was loaded for.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/maps/MapLocationHooks.h"

namespace tdw {

class PlayerQuestOnline : public engine::Component, public LocalMapFollower, public MapJumpFollower {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // The number of completed quests (none until the quests exist).
  int CompletedQuestCount() const { return 0; }
  // Needs the level test quests, which do not exist yet.
  void ServerRepairStuckLevelTest() {}
  // Local player: rebuilds the quest coordinate markers for the current map (quests and
  // their markers are not built yet).
  void RespawnMarkersForCurrentMap() {}
  void OnLocalMapChanged() override { RespawnMarkersForCurrentMap(); }
  void OnMapJumpFinished() override { RespawnMarkersForCurrentMap(); }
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
  // A chest of that id opened, a glitter of that id collected: the ids are kept until the
  // quest goals count them.
  void ServerNotifyChestOpened(const std::string& chestId) { openedChests.push_back(chestId); }
  void ServerNotifyGlitter(const std::string& glitterId) { collectedGlitters.push_back(glitterId); }
  std::vector<std::string> openedChests, collectedGlitters;
};

}  // namespace tdw
