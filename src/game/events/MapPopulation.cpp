/*
 * Finds places for event objects: it orders the maps of a block, draws a water point on a map and
 * searches the sea lattice for a node clear of land.
 */
#include "game/events/MapPopulation.h"

#include <algorithm>
#include <cstdlib>

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapWaterPoint.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {

int MapBlock::IndexOf(MapId map) const {
  if (map.number < numberFrom || map.number > numberTo || map.layer < layerFrom || map.layer > layerTo) return -1;
  // With the default block, map 7/1 gives (7 - 1) * 2 + (1 - 1) = 12, its position in the list
  // from Maps().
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

engine::Vec2 FreeLatticeNodeNear(engine::Vec2 point, int rings) {
  const IsoNode start = IsoSeaGrid::WorldToNode(point);
  for (int r = 0; r <= rings; ++r)
    for (int du = -r; du <= r; ++du)
      for (int dv = -r; dv <= r; ++dv) {
        // Only the border of the square belongs to ring r, since smaller rings have covered its
        // inside: ring 1 tests 8 nodes, ring 2 tests 16.
        if (std::max(std::abs(du), std::abs(dv)) != r) continue;
        const engine::Vec2 node = IsoSeaGrid::NodeToWorld({start.u + du, start.v + dv});
        if (!WorldBlocker::IsSpawnBlocked(node)) return node;
      }
  return point;
}

}  // namespace tdw
