#pragma once
// The bag windows of the game scene's HUD: the item bag (the maps bag is copied from it on
// first use), the ammunition, buff and harpoon bags, each with its hidden row template, wired
// to the action bar's buttons.
namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

void BuildBags(engine::World& w, engine::GameObject* hud);

}  // namespace tdw
