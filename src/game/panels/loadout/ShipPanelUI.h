#pragma once
// The ship management panel of the local player; it comes with the ship panels. So far it
// counts the redraws it was asked for (LocalShipDetailsChanged).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class ShipPanelUI : public engine::Component {
 public:
  // The window; shown and hidden by the top bar's button (nothing without it).
  engine::Handle<engine::GameObject> root;
  void Toggle();
  void Refresh() { ++refreshCount; }
  int refreshCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { details_.Reset(); }

 private:
  ViewSubscription details_;
};

}  // namespace tdw
