#pragma once
// The game scene's head-up display: the bottom action panel with its buttons, the harpoon
// panel's open button, the hotbar of nine slots, and the layout manager with its edit canvas,
// blocker and hint, knowing the bottom action panel and the hotbar, and the notice area.
namespace tdw::engine {
class World;
}

namespace tdw {

// Builds into the scene's "HUD" canvas (made when missing). Idempotent per scene.
void BuildGameHud(engine::World& world);

}  // namespace tdw
