#pragma once
// What the game's shared tables bring to a world: the language table and the loadout and item
// tables that several subsystems read.
namespace tdw::engine {
class World;
}

namespace tdw::DataModule {

// Loads every table that is not yet there; false, with each problem logged, when one is
// broken (the broken table is left out).
bool InstallTables(engine::World& world);

}  // namespace tdw::DataModule
