#pragma once
// The client's active-buff display. Only the premium entry the premium component drives
// (PremiumShown) and the hunt slots' reset after leaving a special map (LocalMapShown) exist
// so far.
#include <cstdint>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class ActiveBuffUI : public engine::Component {
 public:
  // The display of the current world, inactive or not; none when the scene has none.
  static ActiveBuffUI* Instance() {
    auto* w = engine::World::Current();
    return w ? w->FindObjectOfType<ActiveBuffUI>(true) : nullptr;
  }
  // Hides the hunt counter, the hunt-admiral icon and the hunt and kraken slots (none are
  // built yet).
  void HideHunt() {}
  void ShowPremium(int64_t remainingSeconds) {
    premiumShown = true;
    premiumSeconds = remainingSeconds;
  }
  void HidePremium() {
    premiumShown = false;
    premiumSeconds = 0;
  }
  bool premiumShown = false;
  int64_t premiumSeconds = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewSubscription premium_, map_;
};

}  // namespace tdw
