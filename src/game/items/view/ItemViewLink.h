#pragma once
// What the client's item views do when the item state's client hooks speak: a ship met on a
// client gets its item looks (bloodlust, snowman, winter light, teleport book, invisibility),
// the local player's ship its scout rings and labels, a smoked object its cloud, and the
// invisibility and speed-boost looks follow their flags and calls, and the inventory's client
// calls reach the item view (PlayerItemInventoryView). The player template carries
// one link per ship; the world listens once, whichever woke first (the module list also makes
// every world listen, so objects met before any ship still get their looks).
#include "engine/Component.h"

namespace tdw {

class ItemViewLink : public engine::Component {
 public:
  static void ListenIn(engine::World& world);

 protected:
  void Awake() override;
};

}  // namespace tdw
