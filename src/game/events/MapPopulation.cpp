#include "game/events/MapPopulation.h"

#include "game/maps/MapWaterPoint.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {

int MapBlock::IndexOf(MapId map) const {
  if (map.number < numberFrom || map.number > numberTo || map.layer < layerFrom || map.layer > layerTo) return -1;
  return (map.number - numberFrom) * LayerCount() + (map.layer - layerFrom);
}

std::vector<MapId> MapBlock::Maps() const {
  std::vector<MapId> out;
  out.reserve(static_cast<size_t>(MapCount()));
  for (int n = numberFrom; n <= numberTo; ++n)
    for (int l = layerFrom; l <= layerTo; ++l) out.push_back({n, l});
  return out;
}

engine::Vec3 EventWaterPoint(MapId map, float pad, engine::Random& random) {
  const MapBox box = MapBoundsOr(map.number, map.layer, MapBox{{0, 0, 0}, {50, 50, 0}});
  const engine::Vec3 at =
      RandomWaterPoint(box, {pad, 100, false, WorldBlocker::GetNearestWater(box.center.xy())}, random);
  return {at.x, at.y, 0};
}

}  // namespace tdw
