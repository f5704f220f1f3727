#pragma once
// Conversions between screen points and rectangles. A null camera means a screen-space
// overlay, whose world space is the screen in pixels.
#include <optional>

#include "render/Camera.h"
#include "ui/RectTransform.h"

namespace tdw::ui {

struct RectTransformUtility {
  // The point in the rectangle's local space (origin at its pivot); nothing when the
  // point cannot be mapped.
  static std::optional<Vec2> ScreenPointToLocalPointInRectangle(RectTransform* rt, Vec2 screenPoint,
                                                               render::Camera* camera);
  static bool RectangleContainsScreenPoint(RectTransform* rt, Vec2 screenPoint, render::Camera* camera);
  static Vec2 WorldToScreenPoint(render::Camera* camera, Vec3 world);
  // Screen-space bounding box of the rectangle.
  static Rect ScreenRect(RectTransform* rt, render::Camera* camera);
};

}  // namespace tdw::ui
