#pragma once
// The player's quests; they come with the levels subsystem. So far the component keeps
// the account it was loaded for.
#include "engine/Component.h"

namespace tdw {

class PlayerQuestOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // Needs the level test quests, which do not exist yet.
  void ServerRepairStuckLevelTest() {}
};

}  // namespace tdw
