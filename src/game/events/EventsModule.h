#pragma once
// What the world events bring to a world: the winter event's and the invaders raid's quests.
namespace tdw::engine {
class World;
}

namespace tdw::EventsModule {

// Both sides read which raid quests are open.
void InstallShared(engine::World& world);

}  // namespace tdw::EventsModule
