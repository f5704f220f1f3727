#pragma once
// A random spawn point on the water of one map, shared by the spawners and the world events:
// the map's world rectangle, a point drawn inside it kept a pad from its edges, tried a number
// of times against land, and the nearest water as the last resort.
#include <optional>

#include "engine/Math.h"
#include "engine/Random.h"
#include "game/maps/MapBox.h"

namespace tdw {

// A uniform point of the rectangle kept `padding` from its edges, snapped to the sea
// lattice when it is on; z is 0.
engine::Vec3 RandomPaddedPoint(const MapBox& box, float padding, engine::Random& random, bool snapToLattice);
// The world rectangle of a map: the map layout's, else the scene's single sea map's, else
// an empty rectangle at the origin.
MapBox LootMapBounds(int mapNumber, int mapLayer);
// The map layout's rectangle of a map, else `fallback`.
MapBox MapBoundsOr(int mapNumber, int mapLayer, const MapBox& fallback);

struct WaterPointRule {
  float padding = 8;
  int tries = 100;
  bool snapToLattice = false;
  // Where the nearest water is looked for after the tries: this point, or the last one drawn.
  std::optional<engine::Vec2> fallbackNear;
};
// The first drawn point with spawn clearance from land; after `tries` blocked points the
// nearest water to the fallback point.
engine::Vec3 RandomWaterPoint(const MapBox& box, const WaterPointRule& rule, engine::Random& random);

}  // namespace tdw
