/*
 * Server and client scenes obtain the auction object through the same call, and only the server
 * reports a null result; a PlayerLoginDeliveries event passes its ship and account id on to the
 * pending-reward grant.
 */
#include "game/auction/AuctionModule.h"

#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/common/GameEvent.h"
#include "game/player/PlayerEvents.h"

namespace tdw::AuctionModule {

bool InstallServer(engine::World& world) { return AuctionManager::EnsureSceneObject(world) != nullptr; }

void InstallClientScene(engine::World& world) { AuctionManager::EnsureSceneObject(world); }

void ListenToLoginDeliveries(engine::World& world) {
  GameEvent<PlayerLoginDeliveries>::Subscribe(world, [](const PlayerLoginDeliveries& e) {
    AuctionManager::ServerDeliverPendingRewards(e.ship, e.accountId);
  });
}

}  // namespace tdw::AuctionModule
