#pragma once
// Outlines to convex parts. The physics engine takes convex polygons of at most eight
// vertices, while island outlines are drawn freely (concave, many points, either winding).
#include <span>
#include <vector>

#include "engine/Math.h"

namespace tdw::physics {

using engine::Vec2;

// Twice the signed area; positive for counter-clockwise outlines.
float SignedArea2(std::span<const Vec2> pts);

// Drops repeated points (closer than `weld`) and points on a straight line between their
// neighbours, and makes the outline counter-clockwise. Fewer than three points: empty.
std::vector<Vec2> CleanOutline(std::span<const Vec2> pts, float weld = 0.005f);

bool IsConvex(std::span<const Vec2> ccw);

// Convex counter-clockwise parts of at most maxVertices points covering a simple outline
// (ear clipping, then neighbouring parts merged while they stay convex). A
// self-intersecting outline still yields parts, though not an exact cover.
std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices = 8);

}  // namespace tdw::physics
