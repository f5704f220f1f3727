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
// The server's answers to the loadout's events, once per world: a smoked ship cannot board.
void ListenToLoadout(engine::World& world);

// The session's events (once per world): a hit breaks a talisman channel; the bloodlust and
// the winter items' bonuses answer the player ship's questions.
void ListenToPlayer(engine::World& world);
// The bodies of the wallet's cauldron and voodoo-crate commands.
void ListenToWallet(engine::World& world);
// The item stacks as a section of the session save.
void ListenToSessionSave(engine::World& world);
// The client's game scene: the loot tables and the cauldron.
void InstallClientScene(engine::World& world);
// The server's answers to cannon combat, once per world: smoke and the candle zones' bonus.
void ListenToCombat(engine::World& world);

// What computer ships, monsters and harpoons ask of the items (smoke, invisibility, shield,
// channels, item rewards, the candle zones' experience); every world of the module list
// sets them.
void AnswerNpc(engine::World& world);
// What a player ship's hit points ask of the items (the smoke cloud), on both sides.
void AnswerPlayerStats(engine::World& world);

}  // namespace tdw::ItemsModule
