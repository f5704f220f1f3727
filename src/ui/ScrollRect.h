#pragma once
// A view onto content larger than itself: dragging or the mouse wheel moves the content
// within the viewport, limited to its edges (clamped), springing back (elastic) or not at
// all (unrestricted), with inertia after a drag. Scrollbars follow and steer it.
#include "engine/Component.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  engine::Handle<RectTransform> content;
  engine::Handle<RectTransform> viewport;  // the own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 20;  // canvas units per wheel step
  engine::Handle<Scrollbar> horizontalScrollbar;
  engine::Handle<Scrollbar> verticalScrollbar;
  UiEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0 at the left / bottom of the content, 1 at the right / top.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  RectTransform* viewRect();
  // Content and view rectangles in the view's local space.
  void Bounds(Rect& view, Rect& contentBounds);
  Vec2 CalculateOffset(Vec2 delta);
  void SetContentPosition(Vec2 p);
  void SetNormalized(int axis, float v);
  void UpdateScrollbars();

  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, velocity_, prevPosition_;
  bool scrollbarsHooked_ = false;
  bool updatingScrollbars_ = false;
};

}  // namespace tdw::ui
