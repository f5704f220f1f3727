#pragma once
// The pictures of the action bar's own buttons, drawn in code: attack (a cannon firing), stop
// attacking (the cannon under a prohibition sign), board (a grappling hook with its line) and
// the item bag (a tied sack). 128 x 128 each, transparent around a dark outline so they read
// on the bar's cells; drawn once per run and shared by the HUD of every world.
#include <memory>

#include "render/Sprite.h"

namespace tdw::ActionBarIcons {

inline constexpr int kSize = 128;

const std::shared_ptr<render::Sprite>& Attack();
const std::shared_ptr<render::Sprite>& StopAttack();
const std::shared_ptr<render::Sprite>& Board();
const std::shared_ptr<render::Sprite>& ItemBag();

}  // namespace tdw::ActionBarIcons
