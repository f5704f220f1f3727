/*
 * Opens and closes the ammunition bag by switching its root object on and off.
 */
#include "game/panels/AmmoPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void AmmoPanelUI::Show(PlayerAmmoInventoryOnline* inventory) {
  if (auto* r = root.Get()) r->SetActive(true);
  Refresh(inventory);
}

void AmmoPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void AmmoPanelUI::Toggle(PlayerAmmoInventoryOnline* inventory) {
  engine::GameObject* r = root.Get();
  if (!r) return;
  // Also false when a parent is inactive, in which case the toggle takes the Show branch.
  if (r->activeInHierarchy())
    Hide();
  else
    Show(inventory);
}

void AmmoPanelUI::Refresh(PlayerAmmoInventoryOnline*) {}

}  // namespace tdw
