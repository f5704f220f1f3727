#pragma once
// What trophies bring to a server world: they count the levels players reach.
namespace tdw::engine {
class World;
}

namespace tdw::TrophyRoomModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);

}  // namespace tdw::TrophyRoomModule
