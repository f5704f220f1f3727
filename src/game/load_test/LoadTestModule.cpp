#include "game/load_test/LoadTestModule.h"

#include "engine/World.h"
#include "game/load_test/ServerLoadStats.h"

namespace tdw::LoadTestModule {

void InstallServer(engine::World& world) { ServerLoadStats::Boot(world); }

}  // namespace tdw::LoadTestModule
