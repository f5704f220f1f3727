#pragma once
// What invites bring to a world: the settings, an invited player's level steps checked for the
// invite, the invite codes loading after the wallet, a new account marked at its first session.
namespace tdw::engine {
class World;
}

namespace tdw::InviteModule {

// The server's settings and its subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);
// The invite codes loading after the wallet, and a new account marked at its first session.
void ListenToPlayer(engine::World& world);
// The client game scene's settings (the invite window is built only with them).
void InstallClientScene(engine::World& world);

}  // namespace tdw::InviteModule
