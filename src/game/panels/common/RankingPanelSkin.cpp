#include "game/panels/common/RankingPanelSkin.h"

#include "engine/GameObject.h"
#include "ui/Text.h"

namespace tdw {

std::shared_ptr<const ui::Font> RankingPanelSkin::FontOf(const engine::GameObject* t) {
  if (!t) return nullptr;
  auto* label = t->GetComponentInChildren<ui::Text>(true);
  return label ? label->font : nullptr;
}

}  // namespace tdw
