#pragma once
// What levels and quests bring to a world: the quest catalogue and the map level table, and on
// the server what the quests hear.
namespace tdw::engine {
class World;
}

namespace tdw::LevelModule {

// Both tables; false when one is broken.
bool InstallShared(engine::World& world);
// The server's subscriptions to the earlier subsystems' events: the quests hear the computer
// ships shot, the chests opened and the glitter picked up, novice protection a ship sunk; the items ask the map levels and
// novice protection.
void InstallServer(engine::World& world);
// Novice protection on boarding: a protected ship is not boarded, and a fight breaks it.
void ListenToLoadout(engine::World& world);

// The quests count the kills of computer ships and monsters.
void ListenToNpc(engine::World& world);

// A player ship's attacks refused or reported by the level, and its experience as quest experience.
void ListenToPlayerStats(engine::World& world);
// What cannon combat asks and tells novice protection and the quests (InstallServer calls it).
void ListenToCombat(engine::World& world);

}  // namespace tdw::LevelModule
