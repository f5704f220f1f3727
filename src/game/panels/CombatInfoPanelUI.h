#pragma once
// The target and attacker panel of the head-up display. Its slots come with the head-up
// display; so far it keeps the target it shows and forgets it when the selection is cleared.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/maps/PlayerTargeting.h"

namespace tdw {

class CombatInfoPanelUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> shownTarget;
  bool targetSlotShown = false;
  int clears = 0;

  void ClearTarget() {
    shownTarget = nullptr;
    targetSlotShown = false;
    ++clears;
  }

 protected:
  void Awake() override {
    cleared_ = ViewEvent<TargetSelectionCleared>::Subscribe(world(), [this](const TargetSelectionCleared&) { ClearTarget(); });
  }

 private:
  ViewSubscription cleared_;
};

}  // namespace tdw
