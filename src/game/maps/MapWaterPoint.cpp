/*
 * Finds spawn points on water: a map's rectangle comes from the layout or a substitute, points
 * drawn inside it are tested against land, and the nearest water answers once the tries run out.
 */
#include "game/maps/MapWaterPoint.h"

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"

namespace tdw {

engine::Vec3 RandomPaddedPoint(const MapBox& box, float padding, engine::Random& random, bool snapToLattice) {
  const engine::Vec3 lo = box.min(), hi = box.max();
  engine::Vec2 p{random.Range(lo.x + padding, hi.x - padding), random.Range(lo.y + padding, hi.y - padding)};
  // Snapping follows the padded draw, so the padding bounds the point before the snap, not after
  // it.
  if (snapToLattice) p = IsoSeaGrid::Snap(p);
  return {p.x, p.y, 0};
}

MapBox LootMapBounds(int mapNumber, int mapLayer) {
  if (auto* layout = MapGridLayout::Instance()) return layout->GetMapBounds(mapNumber, mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  return MapBox::Empty();
}

MapBox MapBoundsOr(int mapNumber, int mapLayer, const MapBox& fallback) {
  if (auto* layout = MapGridLayout::Instance()) return layout->GetMapBounds(mapNumber, mapLayer);
  return fallback;
}

engine::Vec3 RandomWaterPoint(const MapBox& box, const WaterPointRule& rule, engine::Random& random) {
  // With zero tries the centre stands, so the search for water below starts there unless the rule
  // names a point.
  engine::Vec3 p{box.center.x, box.center.y, 0};
  for (int i = 0; i < rule.tries; ++i) {
    p = RandomPaddedPoint(box, rule.padding, random, rule.snapToLattice);
    if (!WorldBlocker::IsSpawnBlocked(p.xy())) return p;
  }
  const engine::Vec2 water = WorldBlocker::GetNearestWater(rule.fallbackNear.value_or(p.xy()));
  return {water.x, water.y, 0};
}

}  // namespace tdw
