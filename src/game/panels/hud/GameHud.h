#pragma once
// The game scene's head-up display: the bottom action bar with its buttons and fold tab, the
// hit-point, experience and battle-point bars, the hotbar of nine slots, the active-buff strip
// with its fixed slots, the crystal blessing timer, the layout manager with its edit canvas,
// blocker and hint, knowing the movable panels, and the notice area.
namespace tdw::engine {
class World;
}

namespace tdw {

// Builds into the scene's "HUD" canvas (made when missing). Idempotent per scene.
void BuildGameHud(engine::World& world);

}  // namespace tdw
