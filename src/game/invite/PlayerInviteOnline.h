#pragma once
// The player's invite state; it comes with the invite subsystem. So far the component
// keeps the account it was loaded for and the account the session found to be new.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"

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

  // Entering a friend's invite code for this account. The invite rules do not exist yet, so no
  // code can be entered: the answer is that the invite system is not ready.
  std::string ServerEnterCode(std::string_view code) {
    (void)code;
    return "INVITE_ERR_NOT_READY";
  }
  // The text of an invite result key; a key without a text comes back unchanged.
  static std::string Message(std::string_view key, int tier) {
    (void)tier;
    return LocalizationManager::Text(key, key);
  }
};

// The invite window should redraw (it comes with the invite window; nothing listens yet).
struct InviteWindowDirty {};

}  // namespace tdw
