#pragma once
// The player's invite state; it comes with the invite subsystem. So far the component
// keeps the account it was loaded for.
#include "engine/Component.h"

namespace tdw {

class PlayerInviteOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
};

}  // namespace tdw
