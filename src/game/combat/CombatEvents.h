#pragma once
// What cannon combat tells the later subsystems (GameEvent, server only). They subscribe in
// their install functions, in the module list's order.
#include "game/common/GameEvent.h"

namespace tdw {

namespace engine {
class GameObject;
}

// A player ship's cannon salvo landed on a computer ship and took `dealt` hit
// points off it (only sent when that is at least 1).
struct ComputerShipShot {
  engine::GameObject* shooter;
  engine::GameObject* target;
  int dealt;
};

}  // namespace tdw
