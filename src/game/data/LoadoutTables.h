#pragma once
// The tables a ship's loadout is checked against: ammunition, harpoons, cannons, sails, pirates, decks
// and the skin catalogue. They are loaded when the program starts, before any account can load its inventories; a
// broken table is reported with its file and key and keeps the server from starting.
namespace tdw::engine {
class World;
}

namespace tdw {

// Loads every table the world does not hold yet from its data folder; false when any of
// them is missing or faulty (each fault logged as an error).
bool EnsureLoadoutTables(engine::World& world);

}  // namespace tdw
