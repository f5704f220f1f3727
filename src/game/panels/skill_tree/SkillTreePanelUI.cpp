#include "game/panels/skill_tree/SkillTreePanelUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void SkillTreePanelUI::Awake() {
  crystals_ = ViewEvent<CrystalsShown>::Subscribe(world(), [this](const CrystalsShown& e) { SetCrystals(e.crystals); });
}

}  // namespace tdw
