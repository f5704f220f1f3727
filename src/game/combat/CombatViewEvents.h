#pragma once
// What cannon combat tells the client's views (ViewEvent), raised on the owner's client where
// the combat and ammunition components refresh a panel, with that call's arguments.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerAmmoInventoryOnline;

// The attack button's reload fill (0..1) and the seconds left.
struct AttackCooldownShown {
  float value;
  float remainingSeconds;
};
// The bottom bar's selected-ammunition slot: the icon's resource path (empty: none) and the count.
struct SelectedAmmoShown {
  std::string icon;
  int amount;
};
// The ammunition bag redraws its rows from this inventory.
struct AmmoPanelRefresh {
  const PlayerAmmoInventoryOnline& inventory;
};
// The owner's target display: the ship attacks this network id (0: attacks nothing).
struct AttackTargetShown {
  uint32_t targetNetId;
};

}  // namespace tdw
