#pragma once
// What the rankings bring to a world: on the server, the counters hear the earlier subsystems.
namespace tdw::engine {
class World;
}

namespace tdw::RankingModule {

// The server's subscriptions to the earlier subsystems' events, once per world: a player ship
// sunk by another counts for the killer.
void InstallServer(engine::World& world);
// The game day of the anti-farming counters and the clash boards (InstallServer calls it).
void ListenToCombat(engine::World& world);
// The server's ranking store and the website push, made on every server start.
void InstallServerObjects(engine::World& world);
// The rank tier table and the battle-rank ladder, loaded and checked on both sides; false when
// either is broken.
bool InstallShared(engine::World& world);
// The client's game scene: its copy of the restart manager, the restart card and the countdown
// bar (defined with the views).
void InstallClientScene(engine::World& world);

}  // namespace tdw::RankingModule
