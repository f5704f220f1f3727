#pragma once
// The client's active-buff display. Only the premium entry the premium component drives
// exists so far.
#include <cstdint>

#include "engine/Component.h"

namespace tdw {

class ActiveBuffUI : public engine::Component {
 public:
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
};

}  // namespace tdw
