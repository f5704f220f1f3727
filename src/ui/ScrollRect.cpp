/*
 * Moves a content rectangle inside a view rectangle by drag, wheel, scrollbar or code. A wanted
 * position is computed, corrected against the edges as the movement type asks, and passed to one
 * setter that honours locked axes, refreshes the scrollbars and raises the change event. Edges are
 * compared in the view's local space, while the move is applied to the content's anchored
 * position. The per-frame step springs overshoot back, lets the content coast and samples the drag
 * speed it will coast with.
 */
#include "ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "ui/RectTransformUtility.h"

namespace tdw::ui {

namespace {
// Damps overshoot so that it approaches the view size without reaching it: 100 past the edge of a
// view 100 wide gives 1 - 1 / 1.55 of 100, about 35.5. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / std::max(1e-4f, viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::viewRect() {
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Ensure(Owner());
}

void ScrollRect::Start() {
  if (auto* h = horizontalScrollbar.Get())
    h->onValueChanged.AddListener([this](float v) { if (!updatingScrollbars_) SetNormalized(0, v); });
  if (auto* v = verticalScrollbar.Get())
    v->onValueChanged.AddListener([this](float val) { if (!updatingScrollbars_) SetNormalized(1, val); });
  scrollbarsHooked_ = true;
}

void ScrollRect::Bounds(Rect& view, Rect& cb) {
  RectTransform* vr = viewRect();
  view = vr->rect();
  RectTransform* c = content.Get();
  if (!c) {
    cb = view;
    return;
  }
  Vec3 wc[4];
  c->GetWorldCorners(wc);
  vr->SyncChain();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& p : wc) {
    Vec3 l = vr->transform().InverseTransformPoint(p);
    x0 = std::min(x0, l.x); x1 = std::max(x1, l.x);
    y0 = std::min(y0, l.y); y1 = std::max(y1, l.y);
  }
  // Content smaller than the view is treated as filling it, aligned by its pivot.
  float dw = view.width - (x1 - x0), dh = view.height - (y1 - y0);
  // Content 60 wide with pivot 0.5 in a view 100 wide grows by 20 on both sides. Nothing then
  // counts as hidden, and the padded bounds still move with the content.
  if (dw > 0) { x0 -= dw * c->pivot.x; x1 += dw * (1 - c->pivot.x); }
  if (dh > 0) { y0 -= dh * c->pivot.y; y1 += dh * (1 - c->pivot.y); }
  cb = Rect::MinMax(x0, y0, x1, y1);
}

// Returns the correction that closes a gap at an edge after a move by delta. With a view of 0 to
// 100, content at -20 to 180 and a delta of 30, the left edge lands at 10 and the result is -10.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) {
  Vec2 off;
  if (movementType == MovementType::Unrestricted) return off;
  Rect view, cb;
  Bounds(view, cb);
  if (horizontal) {
    float mn = cb.xMin() + delta.x, mx = cb.xMax() + delta.x;
    if (mn > view.xMin()) off.x = view.xMin() - mn;
    else if (mx < view.xMax()) off.x = view.xMax() - mx;
  }
  if (vertical) {
    float mn = cb.yMin() + delta.y, mx = cb.yMax() + delta.y;
    if (mx < view.yMax()) off.y = view.yMax() - mx;
    else if (mn > view.yMin()) off.y = view.yMin() - mn;
  }
  return off;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  if (p == c->anchoredPosition) return;
  c->anchoredPosition = p;
  UpdateScrollbars();
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() {
  Rect view, cb;
  Bounds(view, cb);
  auto axis = [](float viewMin, float viewSize, float cMin, float cSize) {
    float hidden = cSize - viewSize;
    // With nothing to scroll the division below could be by zero, so the result is one of the two
    // ends. Otherwise a view of 0 to 100 over content at -50 to 250 gives 50 / 200 = 0.25.
    if (hidden <= 1e-4f) return viewMin > cMin + 1e-4f ? 1.0f : 0.0f;
    return (viewMin - cMin) / hidden;
  };
  return {axis(view.xMin(), view.width, cb.xMin(), cb.width), axis(view.yMin(), view.height, cb.yMin(), cb.height)};
}

void ScrollRect::SetNormalized(int a, float v) {
  RectTransform* c = content.Get();
  if (!c) return;
  Rect view, cb;
  Bounds(view, cb);
  float hidden = a == 0 ? cb.width - view.width : cb.height - view.height;
  float cMin = a == 0 ? cb.xMin() : cb.yMin();
  float vMin = a == 0 ? view.xMin() : view.yMin();
  // The inverse of normalizedPosition(): 0.25 with 200 hidden puts the content's low edge 50 below
  // the view's.
  float target = vMin - std::clamp(v, 0.0f, 1.0f) * std::max(0.0f, hidden);
  Vec2 p = c->anchoredPosition;
  (a == 0 ? p.x : p.y) += target - cMin;
  bool keepH = horizontal, keepV = vertical;
  // Both axes are unlocked for the call, because SetContentPosition would otherwise put a locked
  // axis back to its old place.
  horizontal = vertical = true;
  SetContentPosition(p);
  horizontal = keepH;
  vertical = keepV;
  velocity_ = {};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}

void ScrollRect::UpdateScrollbars() {
  if (updatingScrollbars_) return;
  updatingScrollbars_ = true;
  Rect view, cb;
  Bounds(view, cb);
  Vec2 n = normalizedPosition();
  if (auto* h = horizontalScrollbar.Get()) {
    h->size = cb.width > 0 ? std::clamp(view.width / cb.width, 0.0f, 1.0f) : 1;
    h->SetValueWithoutNotify(n.x);
  }
  if (auto* v = verticalScrollbar.Get()) {
    v->size = cb.height > 0 ? std::clamp(view.height / cb.height, 0.0f, 1.0f) : 1;
    v->SetValueWithoutNotify(n.y);
  }
  updatingScrollbars_ = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !content.Alive()) return;
  // From the press, so the content keeps up with the pointer past the drag threshold.
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, e.pressEventCamera());
  if (!local) return;
  pointerStart_ = *local;
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !content.Alive()) return;
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera());
  if (!local) return;
  // Measured from the start of the drag and not from the last event, so the damping below does not
  // accumulate.
  Vec2 pos = contentStart_ + (*local - pointerStart_);
  Vec2 off = CalculateOffset(pos - content->anchoredPosition);
  pos += off;
  if (movementType == MovementType::Elastic) {
    Rect view = viewRect()->rect();
    // pos is at the edge by now and off points back inside, so subtracting the damped amount
    // leaves the content a little past the edge.
    if (off.x != 0) pos.x -= RubberDelta(off.x, view.width);
    if (off.y != 0) pos.y -= RubberDelta(off.y, view.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vec2 d = e.scrollDelta;
  d.y *= -1;  // wheel up shows what is above
  if (vertical && !horizontal) {
    // With one free axis the stronger wheel direction drives it, so a sideways wheel can also
    // scroll a vertical list.
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vec2 pos = c->anchoredPosition + d * scrollSensitivity;
  if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
  SetContentPosition(pos);
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!world().hasGraphicsDevice()) return;
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = world().time().unscaledDeltaTime;
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 pos = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      float& p = a == 0 ? pos.x : pos.y;
      float& v = a == 0 ? velocity_.x : velocity_.y;
      float off = a == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0) {
        // Spring back to the edge over about `elasticity` seconds.
        float k = elasticity > 0 ? 1 - std::exp(-dt / elasticity * 3) : 1;
        // With elasticity 0.1 and a frame of 0.02 s, k is 1 - exp(-0.6), about 0.45. The
        // exponential keeps the speed of the return independent of the frame rate.
        p += off * k;
        v = 0;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second: 0.135 keeps 13.5%, however
        // the second is split into frames.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0) {
    Vec2 now = c->anchoredPosition;
    Vec2 v = (now - prevPosition_) / dt;
    // Smoothed, so that one uneven frame before the release does not set the coasting speed alone:
    // a frame of 0.02 s contributes 20%.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
  }
  prevPosition_ = c->anchoredPosition;
  // Done even without movement, since the size of the view or the content may have changed.
  UpdateScrollbars();
}

}  // namespace tdw::ui
