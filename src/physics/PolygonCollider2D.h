#pragma once
// One or more outlines (paths) in the object's frame, shifted by the offset. Each path is
// a solid area of its own; paths may be concave and of any length and winding (they are
// cut into convex parts for the physics engine). Overlapping paths simply add up.
#include <span>
#include <vector>

#include "physics/Collider2D.h"

namespace tdw::physics {

class PolygonCollider2D : public Collider2D {
 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void SetPathCount(int n);
  // Points of a path; empty for an index out of range.
  const std::vector<Vec2>& GetPath(int index) const;
  // Replaces a path; an index at or past the end grows the path count.
  void SetPath(int index, std::span<const Vec2> points);
  // Path 0.
  const std::vector<Vec2>& points() const { return GetPath(0); }
  void SetPoints(std::span<const Vec2> pts) { SetPath(0, pts); }
  int GetTotalPointCount() const;

 protected:
  void BuildShapes(Vec2 scale, std::vector<Shape>& out) const override;

 private:
  std::vector<std::vector<Vec2>> paths_;
};

}  // namespace tdw::physics
