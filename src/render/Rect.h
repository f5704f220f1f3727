/*
 * Small value types for rectangles, stored as a corner plus a size, and for nine-slice borders.
 * Renderer's clip stack narrows each pushed clip with Intersect and checks Empty when applying it.
 */
#pragma once
// Axis-aligned rectangles (y up) and nine-slice borders.
#include <algorithm>

#include "engine/Math.h"

namespace tdw::render {

using engine::Vec2;

// Negative sizes are kept as given, so xMax() can lie below xMin(); Renderer::DrawQuad allows for
// this in texture coordinates. Contains is then false for every point.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // All four edges count as inside, so two rectangles sharing an edge both contain the points on
  // it.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const Rect&) const = default;
  // Rectangles that do not meet give a zero size, not a negative one: x ranges 0..2 and 5..7 yield
  // x = 5, width 0.
  static Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
  }
};

// Nine-slice border in pixels of the sprite: left, bottom, right, top.
struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const Border&) const = default;
  constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

}  // namespace tdw::render
