#pragma once
// What the computer-ship subsystem's state tells its client views (ViewEvent).
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

namespace engine {
class GameObject;
}

// The local player's harpoon made a sound (its fire or impact clip) on its own ship.
struct HarpoonSoundPlayed {
  engine::GameObject* ship = nullptr;
  std::string clip;
};

}  // namespace tdw
