#pragma once
// The player's timed buffs (supports, winter buffs); they come with the loadout and
// status-effects subsystem. So far the component keeps the account it was loaded for.
#include "engine/Component.h"

namespace tdw {

class PlayerTimedBuffOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // Needs the repair-support buff, which does not exist yet.
  void ServerSyncRepairmanJohnToPremium() {}
  void ClientRefreshSupportUI() {}
};

}  // namespace tdw
