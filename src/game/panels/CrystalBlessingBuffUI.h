#pragma once
// The crystal blessing's timer on the HUD: the time left while above 0, hidden otherwise.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class CrystalBlessingBuffUI : public engine::Component {
 public:
  void SetRemaining(int64_t seconds);
  bool shown = false;
  std::string shownText;
  int redraws = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { remaining_.Reset(); }

 private:
  ViewSubscription remaining_;
};

}  // namespace tdw
