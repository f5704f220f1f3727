#pragma once
// What the trophies bring to a world: the trophy table on both sides; on the server the
// progress keys that the earlier subsystems report and the bonuses they ask.
namespace tdw::engine {
class World;
}

namespace tdw::TrophyRoomModule {

// The trophy table, loaded and checked from data/tables; false for a broken table.
bool InstallShared(engine::World& world);
// The server's subscriptions to the earlier subsystems' events.
void InstallServer(engine::World& world);
// Boarding: won and repelled boardings count, and the shelves raise the gold taken.
void ListenToLoadout(engine::World& world);

// The trophies' part in the hits, kills and rewards of computer ships, monsters and harpoons.
void ListenToNpc(engine::World& world);

// The trophies loading after the wallet, the gold spent, and a player ship's damage intake:
// the trophies' reductions.
void ListenToPlayerDamage(engine::World& world);
// A paid player kill counts for the trophies. The module list subscribes it before the
// quests hear the same kill.
void ListenToCombat(engine::World& world);

}  // namespace tdw::TrophyRoomModule
