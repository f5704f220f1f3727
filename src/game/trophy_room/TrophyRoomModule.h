#pragma once
// What the trophies bring to a server world: the progress keys that loot reports and the
// trophy bonus on chest rewards.
namespace tdw::engine {
class World;
}

namespace tdw::TrophyRoomModule {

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
