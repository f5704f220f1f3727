#pragma once
// An axis-aligned box in world units, given as centre and half-size, the form in which
// map bounds travel through the game.
#include "engine/Math.h"

namespace tdw {

struct MapBox {
  engine::Vec3 center;
  engine::Vec3 extents;  // half-size

  static constexpr MapBox Empty() { return {}; }
  static MapBox FromMinMax(engine::Vec3 min, engine::Vec3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  engine::Vec3 min() const { return center - extents; }
  engine::Vec3 max() const { return center + extents; }
  engine::Vec3 size() const { return extents * 2.0f; }
  bool IsEmpty() const { return extents == engine::Vec3{} && center == engine::Vec3{}; }
  // Overlap in x, y and z; touching faces count as overlapping.
  bool Intersects(const MapBox& o) const {
    auto a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
  }
  bool Contains2D(engine::Vec2 p) const {
    auto a0 = min(), a1 = max();
    return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y;
  }
  constexpr bool operator==(const MapBox&) const = default;
};

}  // namespace tdw
