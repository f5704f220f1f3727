#pragma once
// The component of a ship's nameplate object, and the switch that hides every world
// nameplate at once (measurements, screenshots). The nameplates themselves come with the
// HUD; the distance fade switches these objects off and on with their ship. The switch is
// per world, off at start.
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class WorldNameplateLock : public engine::Component {
 public:
  static bool& GlobalDisableIn(engine::World& world) { return world.Service<State>().globalDisable; }
  // The current world's switch; off when no world is current.
  static bool GlobalDisable() {
    engine::World* w = engine::World::Current();
    return w && GlobalDisableIn(*w);
  }

 private:
  struct State {
    bool globalDisable = false;
  };
};

}  // namespace tdw
