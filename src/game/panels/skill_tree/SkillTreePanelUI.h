#pragma once
// The skill tree panel's state: the crystal read-out the wallet drives (CrystalsShown), the
// learned levels and bought points reloaded from the local player's skill tree whenever it
// changes or an answer arrives (SkillTreeStateChanged), and the unsaved local levels the
// window edits, dropped after a reset (SkillTreeSkillsReset). The window that shows them comes
// with the skill tree window.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerSkillTreeOnline;

class SkillTreePanelUI : public engine::Component {
 public:
  void SetCrystals(int64_t value) { shownCrystals = std::max<int64_t>(0, value); }
  // The open button belongs to the skill tree's own panels, which make it when the local
  // wallet starts (LocalWalletStarted); nothing to create before they exist.
  static void EnsureOpenButton() {}
  // Reads the learned levels and points of the tree (nothing for none).
  void ReloadFrom(const PlayerSkillTreeOnline* tree);
  void DropLocalLevels() { localLevels.clear(); }

  int64_t shownCrystals = 0;
  std::vector<int32_t> learnedLevels;
  int32_t purchasedPoints = 0;
  // The window's edits not yet saved; empty when nothing is edited.
  std::vector<int32_t> localLevels;
  int reloads = 0;

 protected:
  void Awake() override;
  void OnDestroy() override {
    crystals_.Reset();
    state_.Reset();
    reset_.Reset();
  }

 private:
  ViewSubscription crystals_, state_, reset_;
};

}  // namespace tdw
