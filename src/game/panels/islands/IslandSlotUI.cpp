/*
 * Draws one tower slot as occupied or empty and passes a click, with the slot's index, to the
 * entry that owns it; a widget whose handle is unset is skipped.
 */
#include "game/panels/islands/IslandSlotUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/panels/islands/IslandEntryUI.h"
#include "ui/Image.h"

namespace tdw {

void IslandSlotUI::SetEmpty() {
  if (auto* icon = towerIcon.Get()) {
    icon->sprite = emptySlotSprite;
    icon->color = render::Color::White();
    icon->SetEnabled(true);
  }
  if (auto* bar = hpBar.Get()) bar->gameObject().SetActive(false);
}

// Unlike SetEmpty, this shows the bar even when a null sprite falls back to the empty-slot
// picture.
void IslandSlotUI::SetTower(std::shared_ptr<render::Sprite> sprite, float hpFraction) {
  if (auto* icon = towerIcon.Get()) {
    icon->sprite = sprite ? std::move(sprite) : emptySlotSprite;
    icon->color = render::Color::White();
    icon->SetEnabled(true);
  }
  if (auto* bar = hpBar.Get()) {
    bar->fillAmount = std::clamp(hpFraction, 0.0f, 1.0f);
    bar->gameObject().SetActive(true);
  }
}

void IslandSlotUI::OnPointerClick(ui::PointerEventData&) {
  if (ownerEntry) ownerEntry->OnSlotClicked(slotIndex);
}

}  // namespace tdw
