#include "game/panels/items/MojoBonusMapsPanel.h"

#include "engine/GameObject.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

void MojoBonusMapsPanel::FitRewardRow(engine::GameObject* tile) {
  if (!tile) return;
  if (auto* icon = tile->FindChild("ItemIcon")) {
    if (auto* rt = icon->GetComponent<ui::RectTransform>()) rt->Place({0.5f, 1}, {0, -IconSize / 2 - 2}, {IconSize, IconSize});
  }
  if (auto* count = tile->FindChild("ItemCount")) {
    if (auto* rt = count->GetComponent<ui::RectTransform>()) rt->Place({0.5f, 0}, {0, CountHeight / 2 + 1}, {CountWidth, CountHeight});
    if (auto* t = count->GetComponent<ui::Text>()) {
      t->fontSize = CountFontSize;
      t->alignment = ui::TextAnchor::MiddleCenter;
      t->enableWordWrapping = false;
    }
  }
}

}  // namespace tdw
