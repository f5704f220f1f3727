#pragma once
// What staff administration brings to a server world: the staff rights checked at each login,
// the online count sent to the staff, and the chat's access to roles and mutes.
namespace tdw::engine {
class World;
}

namespace tdw::AdminModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);
// The client's game scene: the item icon cache with the pictures it shows, and the
// announcement popup.
void InstallClientScene(engine::World& world);

}  // namespace tdw::AdminModule
