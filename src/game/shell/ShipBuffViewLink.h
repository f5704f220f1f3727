#pragma once
// What the client shell does for the ship's buffs and effects: the owner's lookout bonus
// goes to the lookout vision, and effect sounds play through the sound manager. The player
// template carries one link per ship; the world listens once, whichever ship's link woke
// first.
#include "engine/Component.h"

namespace tdw {

class ShipBuffViewLink : public engine::Component {
 public:
  static void ListenIn(engine::World& world);

 protected:
  void Awake() override;
};

}  // namespace tdw
