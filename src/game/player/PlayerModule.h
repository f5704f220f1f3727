#pragma once
// What the session subsystem brings to a client world: the mobile session's resume watch.
namespace tdw::engine {
class World;
}

namespace tdw::PlayerModule {

void InstallClient(engine::World& world);

}  // namespace tdw::PlayerModule
