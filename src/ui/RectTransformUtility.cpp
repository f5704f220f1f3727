/*
 * Maps points between screen, world and a rectangle's local space. The hit test builds on the
 * screen-to-local mapping and reports a miss when that mapping yields nothing, while the bounding
 * box is found by projecting the world corners one by one.
 */
#include "ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace tdw::ui {

Vec2 RectTransformUtility::WorldToScreenPoint(render::Camera* camera, Vec3 world) {
  return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

std::optional<Vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rt, Vec2 screenPoint,
                                                                            render::Camera* camera) {
  if (!rt) return std::nullopt;
  rt->SyncChain();
  Vec3 world = camera ? camera->ScreenToWorldPoint(screenPoint) : Vec3{screenPoint.x, screenPoint.y, 0};
  Vec3 local = rt->transform().InverseTransformPoint(world);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
  // A zero scale cannot be inverted.
  Vec3 s = rt->transform().lossyScale();
  if (s.x == 0 || s.y == 0) return std::nullopt;
  return Vec2{local.x, local.y};
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rt, Vec2 screenPoint, render::Camera* camera) {
  auto p = ScreenPointToLocalPointInRectangle(rt, screenPoint, camera);
  // The point is relative to the pivot, the same space rect() is expressed in, so no further
  // offset is needed.
  return p && rt->rect().Contains(*p);
}

// All four corners are projected, since under rotation or a perspective camera any of them can be
// the extreme one.
Rect RectTransformUtility::ScreenRect(RectTransform* rt, render::Camera* camera) {
  Vec3 c[4];
  rt->GetWorldCorners(c);
  Vec2 s0 = WorldToScreenPoint(camera, c[0]);
  float x0 = s0.x, x1 = s0.x, y0 = s0.y, y1 = s0.y;
  for (int i = 1; i < 4; ++i) {
    Vec2 s = WorldToScreenPoint(camera, c[i]);
    x0 = std::min(x0, s.x); x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y); y1 = std::max(y1, s.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace tdw::ui
