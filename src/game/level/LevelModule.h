#pragma once
// What levels and quests bring to a world: the quest catalogue and the map level table.
namespace tdw::engine {
class World;
}

namespace tdw::LevelModule {

// Both tables; false when one is broken.
bool InstallShared(engine::World& world);
// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);

}  // namespace tdw::LevelModule
