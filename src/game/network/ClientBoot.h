#pragma once
// The client program's start.
namespace tdw::engine {
class World;
}

namespace tdw {

// Builds a client world: what the module list gives a client, the scenes it moves between
// (the login screen "Client", and "Login" when a session ends, and the game scene), and the
// objects it keeps from then on (who logs in, the game's network manager, which loads the
// game scene once connected).
void StartClient(engine::World& world);

}  // namespace tdw
