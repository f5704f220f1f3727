#pragma once
// The player's level and quest experience. The level table and the quest rules come with
// the levels subsystem; so far the component keeps the account it was loaded for and the
// quest experience handed to it.
#include <cstdint>

#include "engine/Component.h"

namespace tdw {

class PlayerLevelOnline : public engine::Component {
 public:
  int questXp = 0;
  int currentLevel = 1;
  int loadedAccountId = 0;

  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // The level values are not stored yet (they come with the level table).
  void ServerForceSaveNow() {}
  // Adds quest experience (levelling up and saving come with the level table).
  void ServerAddQuestXp(int amount) {
    if (amount < 1) return;
    questXp = questXp > INT32_MAX - amount ? INT32_MAX : questXp + amount;
  }
};

}  // namespace tdw
