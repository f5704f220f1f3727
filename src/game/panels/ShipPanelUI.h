#pragma once
// The ship management panel of the local player; it comes with the ship panels. So far it
// counts the redraws it was asked for.
#include "engine/Component.h"

namespace tdw {

class ShipPanelUI : public engine::Component {
 public:
  void Refresh() { ++refreshCount; }
  int refreshCount = 0;
};

}  // namespace tdw
