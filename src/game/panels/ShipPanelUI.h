#pragma once
// The ship management panel of the local player; it comes with the ship panels. So far it
// counts the redraws it was asked for (LocalShipDetailsChanged).
#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class ShipPanelUI : public engine::Component {
 public:
  void Refresh() { ++refreshCount; }
  int refreshCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { details_.Reset(); }

 private:
  ViewSubscription details_;
};

}  // namespace tdw
