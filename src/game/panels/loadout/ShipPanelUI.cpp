/*
 * Each LocalShipDetailsChanged event runs Refresh, whether the window is shown or not; Toggle
 * flips only the root's own flag.
 */
#include "game/panels/loadout/ShipPanelUI.h"

#include "engine/GameObject.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void ShipPanelUI::Awake() {
  details_ = ViewEvent<LocalShipDetailsChanged>::Subscribe(world(), [this](const LocalShipDetailsChanged&) { Refresh(); });
}

void ShipPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

}  // namespace tdw
