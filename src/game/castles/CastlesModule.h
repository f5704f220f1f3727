#pragma once
// What the ship castles bring to a world: their table on both sides; on the server their
// loading after the wallet and their reduction of a player ship's damage.
namespace tdw::engine {
class World;
}

namespace tdw::CastlesModule {

// Loads "Castles/CastleDatabase" into the world; false when the table is broken.
bool InstallShared(engine::World& world);

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);

}  // namespace tdw::CastlesModule
