#pragma once
// What computer ships and sea monsters bring to a world: their kinds, each a template both
// sides spawn from, and on the server the rosters that sail them near players.
namespace tdw::engine {
class World;
}

namespace tdw::NpcModule {

// The computer-ship and monster kinds as templates; false when a table is broken.
bool InstallShared(engine::World& world);
// The computer-ship spawner and the monster spawner with their shipped rows.
bool InstallServer(engine::World& world);
// The server's subscriptions to the earlier subsystems' events, once per world: a sinking
// player ship stops its harpoon.
void ListenServer(engine::World& world);
// The server's answer to a player ship's hit points: a computer ship's name as its killer.
void AnswerPlayerStats(engine::World& world);
// A repair starting stops the ship's harpoon.
void ListenToLoadout(engine::World& world);
// A ship that starts a cannon attack stops its harpoon (ListenServer calls it).
void ListenToCombat(engine::World& world);
// The harpoons as a section of the session save.
void ListenToSessionSave(engine::World& world);
// The client's copies of the two spawners: scene objects that receive the server's notices
// (an admiral's arrival).
void InstallClientScene(engine::World& world);

}  // namespace tdw::NpcModule
