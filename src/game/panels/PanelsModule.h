#pragma once
// What the panels bring to a client world: interface scaling, and in the game scene the HUD,
// the map title, the world map, the map-change controls and the tooltip.
namespace tdw::engine {
class World;
}

namespace tdw::PanelsModule {

// Before the first screen.
void InstallClient(engine::World& world);
// The game scene's HUD and the panels on it (a world without graphics gets none).
void InstallHud(engine::World& world);
// What lies over the rest of the HUD: the map-change controls and the tooltip.
void InstallOverlays(engine::World& world);

}  // namespace tdw::PanelsModule
