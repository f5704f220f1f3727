#pragma once
// The player's invite state; it comes with the invite subsystem. So far the component
// keeps the account it was loaded for and the account the session found to be new.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

class PlayerInviteOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  int newAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  void ServerMarkNewAccount(int accountId) { newAccountId = accountId; }
  // The invite reward check of a level step; the invite rewards do not exist yet, so it
  // only remembers the highest level reported.
  static void ServerOnLevelUp(const engine::Component* player, int level) {
    auto* invite = player ? player->GetComponent<PlayerInviteOnline>() : nullptr;
    if (invite && level > invite->reportedLevel) invite->reportedLevel = level;
  }
  int reportedLevel = 0;
};

}  // namespace tdw
