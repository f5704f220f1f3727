#pragma once
// The player's castles; they come with the castles subsystem. So far the component keeps
// the account it was loaded for.
#include "engine/Component.h"

namespace tdw {

class PlayerCastleOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
};

}  // namespace tdw
