#pragma once
// What the rewards of subsystem twelve bring to a server world: the rewards an earlier session
// could not pay, paid at the login.
namespace tdw::engine {
class World;
}

namespace tdw::LoginBonusModule {

// The login calendar, loaded and checked on both sides; false for a broken one.
bool InstallShared(engine::World& world);
// The login's deliveries: the kept rewards of the shared reward granter.
void ListenToLoginDeliveries(engine::World& world);

}  // namespace tdw::LoginBonusModule
