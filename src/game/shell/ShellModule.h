#pragma once
// What the client shell brings to a client world: the managers that outlive scenes (fog of war,
// vision culling, sea look, translation of server texts, island shapes, control modes,
// background running) and, in the game scene, the sea camera, screen frames and sound.
namespace tdw::engine {
class World;
}

namespace tdw::ShellModule {

// Before the first screen.
void InstallClient(engine::World& world);
// The game scene's sea camera with its zoom slider (before the HUD's panels, which read it).
void InstallSeaCamera(engine::World& world);
// The game scene's screen frames and sound, once the HUD stands.
void InstallClientScene(engine::World& world);

}  // namespace tdw::ShellModule
