#pragma once
// The player's invite state; it comes with the invite subsystem. So far the component
// keeps the account it was loaded for and the account the session found to be new.
#include "engine/Component.h"

namespace tdw {

class PlayerInviteOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  int newAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  void ServerMarkNewAccount(int accountId) { newAccountId = accountId; }
};

}  // namespace tdw
