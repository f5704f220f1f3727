#pragma once
// The hourly auction. Only the delivery the login calls exists so far; there are no stored
// rewards to deliver until the auction is built.
#include "engine/GameObject.h"

namespace tdw {

class AuctionManager {
 public:
  static void ServerDeliverPendingRewards(engine::GameObject* player, int accountId);
};

}  // namespace tdw
