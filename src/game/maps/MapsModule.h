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
// The server's answers to a player ship's hit points, once per world: the hull's speed
// penalty, and a sunk ship's map and place as it respawns.
void ListenToPlayerStats(engine::World& world);
// A client's own ship stops predicting once the shells in flight will sink it (once per world).
void ListenToLocalShip(engine::World& world);
// The client's game scene: the kept target marker.
void InstallClientScene(engine::World& world);

}  // namespace tdw::MapsModule
