/*
 * Finds map display data by linear scan; the returned pointers point into the vectors, so they
 * dangle once those lists are reallocated.
 */
#include "game/maps/MapDatabaseOnline.h"

#include "game/maps/MapRulesOnline.h"

namespace tdw {

void MapDatabaseOnline::Awake() { world().SetSingleton<MapDatabaseOnline>(this); }
void MapDatabaseOnline::OnDestroy() { world().ClearSingleton<MapDatabaseOnline>(this); }

const MapDefinition* MapDatabaseOnline::GetMap(int mapNumber, int mapLayer) const {
  // A bonus map ignores the caller's layer: asking for layer 3 looks up layer 1.
  int layer = MapRulesOnline::IsBonusMap(mapNumber) ? 1 : mapLayer;
  for (const auto& d : maps)
    if (d.mapNumber == mapNumber && d.mapLayer == layer) return &d;
  return nullptr;
}

// Unlike GetMap, takes the layer as given, even for bonus maps.
const std::string* MinimapDatabase::GetSprite(int mapNumber, int mapLayer) const {
  for (const auto& e : entries)
    if (e.mapNumber == mapNumber && e.mapLayer == mapLayer) return &e.sprite;
  return nullptr;
}

}  // namespace tdw
