#pragma once
// What the load-test harness brings to a server started with "-loadtest": its per-second
// figures. Elsewhere it stays dormant.
namespace tdw::engine {
class World;
}

namespace tdw::LoadTestModule {

void InstallServer(engine::World& world);

}  // namespace tdw::LoadTestModule
