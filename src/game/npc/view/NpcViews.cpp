/*
 * Installs the ship and monster looks and the harpoon sounds into one world.
 */
#include "game/npc/view/NpcViews.h"

#include "game/npc/view/HarpoonSoundView.h"
#include "game/npc/view/NpcLooksView.h"

namespace tdw::NpcViews {

void Install(engine::World& world) {
  NpcLooksView::Install(world);
  HarpoonSoundView::Install(world);
}

}  // namespace tdw::NpcViews
