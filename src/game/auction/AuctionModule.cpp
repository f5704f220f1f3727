#include "game/auction/AuctionModule.h"

#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerEvents.h"

namespace tdw::AuctionModule {

void ListenToLoginDeliveries(engine::World& world) {
  GameEvent<PlayerLoginDeliveries>::Subscribe(world, [](const PlayerLoginDeliveries& e) {
    AuctionManager::ServerDeliverPendingRewards(e.ship, e.accountId);
  });
}

}  // namespace tdw::AuctionModule
