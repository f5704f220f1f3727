#include "game/panels/skill_tree/SkillTreePanelUI.h"

#include "game/player/PlayerViewEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeViewEvents.h"

namespace tdw {

void SkillTreePanelUI::Awake() {
  crystals_ = ViewEvent<CrystalsShown>::Subscribe(world(), [this](const CrystalsShown& e) { SetCrystals(e.crystals); });
  state_ = ViewEvent<SkillTreeStateChanged>::Subscribe(world(),
                                                       [this](const SkillTreeStateChanged& e) { ReloadFrom(e.tree); });
  reset_ = ViewEvent<SkillTreeSkillsReset>::Subscribe(world(), [this](const SkillTreeSkillsReset&) { DropLocalLevels(); });
}

void SkillTreePanelUI::ReloadFrom(const PlayerSkillTreeOnline* tree) {
  if (!tree) return;
  learnedLevels = tree->skillLevels.items();
  purchasedPoints = tree->purchasedPoints;
  ++reloads;
}

}  // namespace tdw
