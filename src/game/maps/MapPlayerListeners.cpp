// What the maps do for the session subsystem's events.
#include <algorithm>

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapsModule.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerEvents.h"

namespace tdw::MapsModule {

namespace {

// The new ship sails on where the offline one waited; a hunt or event map is not kept across a
// reconnect, so it goes back to the map before it, somewhere on open water.
void PlaceTakenOverShip(const OfflineShipTakenOver& e) {
  int map = 1, layer = 1;
  if (auto* loc = e.oldShip->GetComponent<MapLocationOnline>()) {
    map = loc->mapNumber.Value();
    layer = loc->mapLayer.Value();
  }
  engine::Vec3 pos = e.oldShip->transform().position();
  const bool special = MapRulesOnline::IsSpecialMap(map, layer);
  if (special) {
    map = std::max(1, PlayerSaveUtility::LoadInt(e.accountId, "PreHuntMapNumber", 1));
    layer = std::max(1, PlayerSaveUtility::LoadInt(e.accountId, "PreHuntMapLayer", 1));
  }
  if (auto* loc = e.newShip->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map, layer);
  if (special) {
    if (auto* layout = MapGridLayout::Instance()) {
      MapBox b = layout->GetMapBounds(map, layer);
      if (b.extents.x * 2 > 1 && b.extents.y * 2 > 1) {
        auto& rnd = e.newShip->world().random();
        float x = rnd.Range(b.center.x - b.extents.x + 5, b.center.x + b.extents.x - 5);
        float y = rnd.Range(b.center.y - b.extents.y + 5, b.center.y + b.extents.y - 5);
        engine::Vec2 water = WorldBlocker::GetNearestWater({x, y});
        pos = {water.x, water.y, 0};
      }
    }
  }
  if (auto* mover = e.newShip->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(pos);
  else e.newShip->transform().SetPosition(pos);
  if (e.map) *e.map = map;
  if (e.layer) *e.layer = layer;
}

}  // namespace

void ListenToPlayer(engine::World& world) { GameEvent<OfflineShipTakenOver>::Subscribe(world, PlaceTakenOverShip); }

}  // namespace tdw::MapsModule
