#pragma once
// The player's timed buffs (supports, winter buffs); they come with the loadout and
// status-effects subsystem. So far the component keeps the account it was loaded for.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

class PlayerTimedBuffOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  // Chance 0..1 that a hit is dodged while the winter buff runs (the buff sets it).
  float winterDodgeChance = 0;
  static float WinterDodgeChance(const engine::GameObject& ship) {
    auto* b = ship.GetComponent<PlayerTimedBuffOnline>();
    return b ? b->winterDodgeChance : 0.0f;
  }
  // Needs the repair-support buff, which does not exist yet.
  void ServerSyncRepairmanJohnToPremium() {}
  void ClientRefreshSupportUI() {}
};

}  // namespace tdw
