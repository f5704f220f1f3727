#pragma once
// How the game starts, in one place: every subsystem's install functions, called in the order
// of the subsystems. Nothing in game code registers itself; the dedicated server, the client
// and the tests build their worlds through these functions, so what a test runs is what the
// program runs.
namespace tdw::engine {
class World;
}

namespace tdw::GameModules {

// The tables both sides read and that outlive scenes: languages, loadout and item tables, the
// computer-ship and monster kinds (as templates), the bonus-map table. False when one is
// broken; every problem is logged.
bool InstallShared(engine::World& world);

// Every object template, on either side: the "Player" ship and its effect objects, the
// computer ship, the sea monster's base, the island tower's base, the loot, the thrown items,
// markers and trails, and the login screen's saved-account row. InstallShared calls it first.
void InstallTemplates(engine::World& world);
// The "Player" template and the repair effects it spawns (network/PlayerPrefab.cpp).
void InstallPlayerTemplates(engine::World& world);

// What a player ship's hit points ask of the later subsystems and of their views, once per
// world on either side (InstallShared calls it, and so does the network manager's client
// start): the owner's prediction, the skin's damaged look, the flames, hits, explosion and sunk
// look, and the smoke cloud.
void ListenToPlayerShips(engine::World& world);

// What the dedicated server's world holds: the shared tables, the maps, the quest catalogue
// and map level table, the cauldron, the loot, computer-ship and monster spawners, the server
// half of the combat visual spawner, the boot object and the load-test figures. False when a
// table is broken: the server must not open then.
bool InstallServer(engine::World& world);

// A client world before its first screen: the shared tables and the managers that outlive
// scenes. Registers the game scene, built by InstallClientScene.
void InstallClient(engine::World& world);

// The client's game scene on top of its camera and HUD canvas: the sea, the catalogues, the
// sea camera, the combat visuals, the HUD and its panels, the spawners' scene copies, screen
// frames, sound, the target marker, the map-change controls and the tooltip.
void InstallClientScene(engine::World& world);

}  // namespace tdw::GameModules
