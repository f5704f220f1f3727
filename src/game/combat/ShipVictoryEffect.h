#pragma once
// The victory burst above a ship that sank a player. Its frames and animation come with the
// ship effects; so far it counts the plays it was asked for.
#include "engine/Component.h"

namespace tdw {

class ShipVictoryEffect : public engine::Component {
 public:
  int plays = 0;
  void PlayVictory() { ++plays; }
};

}  // namespace tdw
