#pragma once
// What invites bring to a server world: an invited player's level step checks the invite.
namespace tdw::engine {
class World;
}

namespace tdw::InviteModule {

// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);
// The invite codes loading after the wallet, and a new account marked at its first session.
void ListenToPlayer(engine::World& world);

}  // namespace tdw::InviteModule
