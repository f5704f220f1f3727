/*
 * Asks the panel for a redraw at each LocalShipDetailsChanged, from Awake until OnDestroy.
 */
#include "game/panels/ShipPanelUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void ShipPanelUI::Awake() {
  details_ = ViewEvent<LocalShipDetailsChanged>::Subscribe(world(), [this](const LocalShipDetailsChanged&) { Refresh(); });
}

}  // namespace tdw
