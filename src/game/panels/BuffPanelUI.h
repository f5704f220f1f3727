#pragma once
// The client's buff bag (the toggle supplies and the buff items). Only the refresh the item
// inventory asks for exists so far: an open bag counts its redraws; its rows come with the
// bags.
#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class BuffPanelUI : public engine::Component {
 public:
  // Open while its object is active in the scene.
  bool IsOpen() const;
  void Refresh() { ++refreshCount; }
  int refreshCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { refresh_.Reset(); }

 private:
  ViewSubscription refresh_;
};

}  // namespace tdw
