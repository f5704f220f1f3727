#pragma once
// What items and world loot bring to a world: the loot tables, the mojo cauldron and, on the
// server, the chest and glitter spawners.
namespace tdw::engine {
class World;
}

namespace tdw::ItemsModule {

// The loot tables; false when they are broken.
bool InstallShared(engine::World& world);
// The cauldron (its table is checked against the item and ammunition tables) and the loot
// spawners; false when a table is broken.
bool InstallServer(engine::World& world);
// The client's game scene: the loot tables and the cauldron.
void InstallClientScene(engine::World& world);
// The server's answers to cannon combat, once per world: smoke and the candle zones' bonus.
void ListenToCombat(engine::World& world);

}  // namespace tdw::ItemsModule
