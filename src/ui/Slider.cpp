/*
 * Maps a value to a position along a track and back, for a control with a value range and for one
 * whose handle has a size. Pointer input becomes a fraction of the track and then a value; the
 * setter limits and rounds it, places the visuals and notifies only on a change. Visuals are
 * placed through anchors along one axis, and again each frame while there is a graphics device, so
 * a changed range, size or direction shows without a new value.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransformUtility.h"

namespace tdw::ui {

namespace {
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
float& On(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Fraction along the track of a screen point, 0..1.
std::optional<float> TrackFraction(RectTransform* track, Vec2 screen, render::Camera* cam, SliderDirection dir) {
  if (!track) return std::nullopt;
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(track, screen, cam);
  if (!local) return std::nullopt;
  Rect r = track->rect();
  int axis = AxisOf(dir);
  float len = axis == 0 ? r.width : r.height;
  if (len <= 0) return std::nullopt;
  // A track starting at x = -50 with width 200 and a point at 0 give 50 / 200 = 0.25, or 0.75 when
  // reversed. Points beyond the ends count as the ends.
  float t = std::clamp(((axis == 0 ? local->x - r.x : local->y - r.y)) / len, 0.0f, 1.0f);
  return Reversed(dir) ? 1 - t : t;
}
}  // namespace

// --- Slider ---

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
  // std::clamp needs its lower bound first, while minValue may be the larger of the two.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = AxisOf(direction);
  bool rev = Reversed(direction);
  if (RectTransform* f = fillRect.Get()) {
    // For n = 0.3 the fill covers 0 to 0.3, or 0.7 to 1 when reversed.
    On(f->anchorMin, axis) = rev ? 1 - n : 0;
    On(f->anchorMax, axis) = rev ? 1 : n;
  }
  if (RectTransform* h = handleRect.Get()) {
    On(h->anchorMin, axis) = On(h->anchorMax, axis) = rev ? 1 - n : n;
  }
}

void Slider::Update() {
  if (!world().hasGraphicsDevice()) return;
  Selectable::Update();
  UpdateVisuals();
}

void Slider::UpdateDrag(PointerEventData& e) {
  RectTransform* track = nullptr;
  // The handle's parent serves as the track, and the fill's parent stands in when that gives none.
  // With neither, TrackFraction returns nothing and the value stays.
  if (RectTransform* h = handleRect.Get()) track = h->parentRect();
  if (!track)
    if (RectTransform* f = fillRect.Get()) track = f->parentRect();
  auto t = TrackFraction(track, e.position, e.pressEventCamera(), direction);
  if (t) SetNormalizedValue(*t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

// --- Scrollbar ---

void Scrollbar::Set(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Snaps to evenly spaced stops: with 5 steps, 0.3 becomes round(1.2) / 4 = 0.25. A single step
  // would divide by zero.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.Get();
  if (!h) return;
  int axis = AxisOf(direction);
  float s = std::clamp(size, 0.0f, 1.0f);
  // The handle's low edge travels only 1 - s: size 0.2 and value 0.25 give a handle from 0.2 to
  // 0.4, or 0.6 to 0.8 when reversed.
  float start = value_ * (1 - s);
  if (Reversed(direction)) start = 1 - s - start;
  On(h->anchorMin, axis) = start;
  On(h->anchorMax, axis) = start + s;
}

void Scrollbar::Update() {
  if (!world().hasGraphicsDevice()) return;
  Selectable::Update();
  UpdateVisuals();
}

void Scrollbar::UpdateDrag(PointerEventData& e) {
  RectTransform* h = handleRect.Get();
  RectTransform* track = h ? h->parentRect() : nullptr;
  auto t = TrackFraction(track, e.position, e.pressEventCamera(), direction);
  if (!t) return;
  float s = std::clamp(size, 0.0f, 1.0f);
  // A handle as long as the track has no travel, and the division below would be by zero.
  if (s >= 1) return;
  // Undoes the placement in UpdateVisuals: with t = 0.5, grab_ = 0.5 and s = 0.2 the low edge is
  // at 0.4, and 0.4 / 0.8 = 0.5.
  SetValue((*t - grab_ * s) / (1 - s));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != InputButton::Left || !IsInteractable()) return;
  // Pressed on the handle: keep the grab point; elsewhere: centre the handle there.
  grab_ = 0.5f;
  if (RectTransform* h = handleRect.Get()) {
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera());
    Rect r = h->rect();
    if (local && r.Contains(*local)) {
      int axis = AxisOf(direction);
      float t = axis == 0 ? (local->x - r.x) / std::max(1e-4f, r.width) : (local->y - r.y) / std::max(1e-4f, r.height);
      // Flipped as in TrackFraction, so both count in the direction of the value. Returning here
      // leaves the handle unmoved until a drag.
      grab_ = Reversed(direction) ? 1 - t : t;
      return;
    }
  }
  UpdateDrag(e);
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace tdw::ui
