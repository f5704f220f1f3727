#pragma once
// The player's item inventory; it comes with the items subsystem. No item effect runs yet,
// so the snowman and winter-light bonuses add nothing.
#include "engine/Component.h"

namespace tdw {

class PlayerItemInventoryOnline : public engine::Component {
 public:
  static int ApplySnowmanXpBonus(const engine::Component* /*player*/, int xp) { return xp; }
  static int WinterLightEliteBonus(const engine::Component* /*player*/, int /*baseAmount*/) { return 0; }
};

}  // namespace tdw
