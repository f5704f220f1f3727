#include "game/items/PlayerItemInventoryOnline.h"

#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"

namespace tdw {

void PlayerItemInventoryOnline::CmdRequestLeaveHuntMapBody() {
  auto* location = GetComponent<MapLocationOnline>();
  const int n = location ? location->mapNumber : 0, l = location ? location->mapLayer : 0;
  if (!location || !(MapRulesOnline::IsHuntMap(n, l) || MapRulesOnline::IsBonusMap(n))) return;
  ++DebugLeaveRequests;
}

}  // namespace tdw
