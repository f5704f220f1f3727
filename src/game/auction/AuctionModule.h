#pragma once
// What the auction brings to a world: the auction's networked object with its table (server
// world and client game scene), and the rewards it keeps for a player, delivered at the login.
namespace tdw::engine {
class World;
}

namespace tdw::AuctionModule {

// The server's auction object, made at every start; false when the auction table is broken.
bool InstallServer(engine::World& world);
// The client game scene's auction object, matched to the server's spawn.
void InstallClientScene(engine::World& world);
// The login's deliveries: the auction's pending rewards.
void ListenToLoginDeliveries(engine::World& world);

}  // namespace tdw::AuctionModule
