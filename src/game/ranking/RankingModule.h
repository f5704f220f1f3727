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

}  // namespace tdw::RankingModule
