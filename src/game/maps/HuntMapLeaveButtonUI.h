#pragma once
// The button that asks to leave the hunt, bonus and kraken maps (client). Only what a map
// change sets exists so far; the button itself is not built.
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class HuntMapLeaveButtonUI : public engine::Component, public engine::WorldSingleton<HuntMapLeaveButtonUI> {
 public:
  bool mapVisible = false;
  bool channelActive = false;
  // Re-applies the shown state.
  void Apply() {}

 protected:
  void Awake() override { world().SetSingleton<HuntMapLeaveButtonUI>(this); }
  void OnDestroy() override { world().ClearSingleton<HuntMapLeaveButtonUI>(this); }
};

}  // namespace tdw
