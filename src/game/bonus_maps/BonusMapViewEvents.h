#pragma once
// What the bonus maps tell the client's views (ViewEvent), raised on the owner's client.
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerBonusMapOnline;

// A synchronised bonus-map field of the local player changed: the buff bar's prize slots
// update at once and every item bag refreshes its map rows.
struct BonusMapStateChanged {
  const PlayerBonusMapOnline& bonus;
};

}  // namespace tdw
