#pragma once
// The voodoo crate panel. It redraws from the local wallet (VoodooCratesChanged); only the
// status of the last opening (VoodooUseResult) and the redraw requests exist so far.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class BokorPanelUI : public engine::Component, public engine::WorldSingleton<BokorPanelUI> {
 public:
  // Makes the host "BokorPanelUI" over the top panel's canvas with this panel unless one
  // exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();
  void Refresh() { ++refreshCount; }
  void OnUseResult(std::string_view key, std::string_view gotThisTime) {
    lastKey = std::string(key);
    lastGot = std::string(gotThisTime);
    Refresh();
  }
  std::string lastKey, lastGot;
  int refreshCount = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewSubscription crates_, result_;
};

}  // namespace tdw
