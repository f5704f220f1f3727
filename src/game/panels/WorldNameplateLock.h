#pragma once
// Switch that hides every world nameplate at once (measurements, screenshots). The
// nameplates that read it come with the HUD. Per world, off at start.
#include "engine/World.h"

namespace tdw {

class WorldNameplateLock {
 public:
  static bool& GlobalDisableIn(engine::World& world) { return world.Service<State>().globalDisable; }
  // The current world's switch; a throw-away false when no world is current.
  static bool& GlobalDisable() {
    static thread_local bool none = false;
    engine::World* w = engine::World::Current();
    return w ? GlobalDisableIn(*w) : (none = false);
  }

 private:
  struct State {
    bool globalDisable = false;
  };
};

}  // namespace tdw
