#pragma once
// What the loadout subsystem brings to every world: its answers to the session's events.
namespace tdw::engine {
class World;
}

namespace tdw::LoadoutModule {

// Subscribes once per world (a host's world is installed as server and as client).
void InstallShared(engine::World& world);
// The server's subscriptions to the earlier subsystems' events, once per world: damage cancels
// a repair.
void InstallServer(engine::World& world);
// The server's subscriptions to the map subsystem's events (a sailing ship ends its repair).
void ListenToMaps(engine::World& world);

// The cannon stacks saved with every session save.
void ListenToSessionSave(engine::World& world);
// The timed buffs loading after the wallet, and a player ship's damage intake: the winter
// dodge and the skin's reduction.
void ListenToPlayerDamage(engine::World& world);
// A player ship's hit points: the hull's damaged look follows them (once per world, both sides).
void ListenToPlayerStats(engine::World& world);

}  // namespace tdw::LoadoutModule
