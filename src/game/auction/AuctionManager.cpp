#include "game/auction/AuctionManager.h"

namespace tdw {

void AuctionManager::ServerDeliverPendingRewards(engine::GameObject*, int) {}

}  // namespace tdw
