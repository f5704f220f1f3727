#pragma once
// What groups and behaviour monitoring bring to a server world: the monitoring hears the
// ship mover's orders.
namespace tdw::engine {
class World;
}

namespace tdw::SocialModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);

}  // namespace tdw::SocialModule
