#pragma once
// The map a ship or map-bound object is on (synchronised from the server).
#include "engine/Component.h"

namespace tdw {

class MapLocationOnline : public engine::Component {
 public:
  int mapNumber = 0;
  int mapLayer = 0;
};

}  // namespace tdw
