#pragma once
// The mojo cauldron panel. Only the mojo count the wallet drives exists so far.
#include "engine/Component.h"

namespace tdw {

class MojoPanelUI : public engine::Component {
 public:
  void SetMojoCount(int count) { mojoCount = count; }
  int mojoCount = 0;
};

}  // namespace tdw
