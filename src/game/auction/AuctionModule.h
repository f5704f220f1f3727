#pragma once
// What the auction brings to a server world: the rewards it keeps for a player, delivered at
// the login.
namespace tdw::engine {
class World;
}

namespace tdw::AuctionModule {

// The login's deliveries: the auction's pending rewards.
void ListenToLoginDeliveries(engine::World& world);

}  // namespace tdw::AuctionModule
