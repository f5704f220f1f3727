#pragma once
// The skill tree panel. Only the crystal read-out the wallet drives (CrystalsShown) exists
// so far.
#include <algorithm>
#include <cstdint>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class SkillTreePanelUI : public engine::Component {
 public:
  void SetCrystals(int64_t value) { shownCrystals = std::max<int64_t>(0, value); }
  // The open button belongs to the skill tree's own panels, which make it when the local
  // wallet starts (LocalWalletStarted); nothing to create before they exist.
  static void EnsureOpenButton() {}
  int64_t shownCrystals = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { crystals_.Reset(); }

 private:
  ViewSubscription crystals_;
};

}  // namespace tdw
