#pragma once
// What the ship castles bring to a server world: their loading after the wallet and their
// reduction of a player ship's damage.
namespace tdw::engine {
class World;
}

namespace tdw::CastlesModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);

}  // namespace tdw::CastlesModule
