#pragma once
// What the ship's loadout tells the client's views (ViewEvent), raised on the owner's client
// where the inventories and the decks refresh a panel, with that call's argument.
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerCannonInventoryOnline;
class PlayerShipInventoryOnline;
class PlayerPirateInventoryOnline;

// The depot panel redraws its cannon page from this inventory.
struct CannonDepotChanged {
  const PlayerCannonInventoryOnline& inventory;
};
// The depot panel redraws its sail page from this inventory.
struct SailDepotChanged {
  const PlayerShipInventoryOnline& inventory;
};
// The depot panel redraws its crew page from this inventory.
struct PirateDepotChanged {
  const PlayerPirateInventoryOnline& inventory;
};
// The own ship's decks changed: the market lists its deck items again.
struct DeckMarketChanged {};

}  // namespace tdw
