#pragma once
// What the world maps bring to a world: the map grid with its seas and islands, and on a
// client the target marker.
namespace tdw::engine {
class World;
}

namespace tdw::MapsModule {

// The world's maps; false when the world data is broken.
bool InstallShared(engine::World& world);
// The server's answers to the session subsystem's events, once per world: a ship that takes
// over an offline one is placed on its map.
void ListenToPlayer(engine::World& world);
// The ship's map and position as a section of the session save; the load waits for the layout.
// The world's maps set it up (EnsureWorldMaps).
void ListenToSessionSave(engine::World& world);
// The client's game scene: the kept target marker.
void InstallClientScene(engine::World& world);

}  // namespace tdw::MapsModule
