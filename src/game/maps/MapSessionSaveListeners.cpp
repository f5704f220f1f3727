// The maps' section of the session save: the ship's map and position.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapsModule.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/SessionSaveSections.h"

namespace tdw::MapsModule {

namespace {

using PSU = PlayerSaveUtility;
using Session = PlayerSessionSaveOnline;

void PlaceShip(Session& session, engine::Vec2 point) {
  // A ship with a mover is placed through it: the mover keeps applying its own base position,
  // so a position set beside it would be undone on the next tick.
  if (auto* mover = session.GetComponent<ShipMovement>()) {
    mover->ServerClearTargetPosition(engine::Vec3{point.x, point.y, 0});
    return;
  }
  session.transform().SetPosition(engine::Vec3{point.x, point.y, 0});
}

// A new account's ship: a random open-water point of the starting map, clear of its edges.
void PlaceNewShip(Session& session, int) {
  auto* location = session.GetComponent<MapLocationOnline>();
  if (!location) return;
  location->ServerSetMap(1, 1);
  MapBox bounds = MapGridLayout::Instance()->GetMapBounds(1, 1);
  if (bounds.extents.x * 2 <= 1) return;
  auto& rnd = session.world().random();
  const auto lo = bounds.min(), hi = bounds.max();
  const float mx = std::max(1.0f, std::min(Session::NewShipEdgeMargin, bounds.extents.x * 0.5f));
  const float my = std::max(1.0f, std::min(Session::NewShipEdgeMargin, bounds.extents.y * 0.5f));
  engine::Vec2 p{rnd.Range(lo.x + mx, hi.x - mx), rnd.Range(lo.y + my, hi.y - my)};
  PlaceShip(session, WorldBlocker::GetNearestWater(p));
}

// The saved map (a hunt or event map gives the map before it), and the saved position kept
// half a unit inside that map.
void RestorePlace(Session& session, int acc) {
  int mapNumber = PSU::LoadInt(acc, Session::MapNumKey, 1);
  int mapLayer = PSU::LoadInt(acc, Session::MapLayKey, 1);
  if (MapRulesOnline::IsSpecialMap(mapNumber, mapLayer)) {
    mapNumber = std::max(1, PSU::LoadInt(acc, Session::PreHuntMapNumKey, 1));
    mapLayer = std::max(1, PSU::LoadInt(acc, Session::PreHuntMapLayKey, 1));
  }
  if (auto* location = session.GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);

  if (!session.loadSavedPosition) return;
  const engine::Vec3 current = session.transform().position();
  engine::Vec3 p{PSU::LoadFloat(acc, Session::PosXKey, current.x), PSU::LoadFloat(acc, Session::PosYKey, current.y), 0};
  MapBox bounds = MapGridLayout::Instance()->GetMapBounds(mapNumber, mapLayer);
  if (bounds.extents.x * 2 > 1) {
    const auto lo = bounds.min(), hi = bounds.max();
    p.x = std::max(std::min(p.x, hi.x - 0.5f), lo.x + 0.5f);
    p.y = std::max(std::min(p.y, hi.y - 0.5f), lo.y + 0.5f);
  } else if (auto* sea = OnlineSeaMap::Instance()) {
    p = sea->ClampWorldPoint(p);
  }
  PlaceShip(session, WorldBlocker::GetNearestWater(engine::Vec2{p.x, p.y}));
}

void SavePlace(Session& session, int acc) {
  const engine::Vec3 pos = session.transform().position();
  PSU::SaveFloat(acc, Session::PosXKey, pos.x);
  PSU::SaveFloat(acc, Session::PosYKey, pos.y);
  if (auto* location = session.GetComponent<MapLocationOnline>()) {
    PSU::SaveInt(acc, Session::MapNumKey, location->mapNumber);
    PSU::SaveInt(acc, Session::MapLayKey, location->mapLayer);
  }
}

}  // namespace

void ListenToSessionSave(engine::World& world) {
  auto& sections = world.Service<SessionSaveSections>();
  // Without the layout no map has its bounds yet: the load waits for it.
  sections.ready = [] { return MapGridLayout::Instance() != nullptr; };
  sections.place = {.restoreNewAccount = PlaceNewShip, .restoreSaved = RestorePlace, .save = SavePlace};
}

}  // namespace tdw::MapsModule
