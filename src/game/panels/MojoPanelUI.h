#pragma once
// The mojo cauldron panel. Only the mojo count the wallet drives (MojoShown) exists so far.
#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class MojoPanelUI : public engine::Component {
 public:
  void SetMojoCount(int count) { mojoCount = count; }
  int mojoCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { mojo_.Reset(); }

 private:
  ViewSubscription mojo_;
};

}  // namespace tdw
