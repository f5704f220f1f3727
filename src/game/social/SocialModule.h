#pragma once
// What groups, social and behaviour monitoring bring to a server world: behaviour monitoring
// hears the item uses and the ship mover's orders and refusals.
namespace tdw::engine {
class World;
}

namespace tdw::SocialModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);
// A player's group hears the login, and again once the profile carries the login name.
void ListenToLogin(engine::World& world);
// The attack commands for bot detection and the group rules of a player kill (InstallServer
// calls it).
void ListenToCombat(engine::World& world);

}  // namespace tdw::SocialModule
