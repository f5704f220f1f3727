#pragma once
// What the load-test harness brings to a server started with "-loadtest": its per-second
// figures. Elsewhere it stays dormant.
namespace tdw::engine {
class World;
}

namespace tdw::LoadTestModule {

void InstallServer(engine::World& world);
// The login hears from the harness which tokens are its bots' (the server's subscriptions).
void ListenServer(engine::World& world);

}  // namespace tdw::LoadTestModule
