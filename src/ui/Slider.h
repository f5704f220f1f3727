#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along its track;
// it moves a fill rectangle and a handle to match. Scrollbar is the 0..1 bar of scroll
// views, with a handle whose size shows the visible part.
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  engine::Handle<RectTransform> fillRect;
  engine::Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  // Places fill and handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 protected:
  void Update() override;

 private:
  void Set(float v, bool notify);
  void UpdateDrag(PointerEventData& e);
  float value_ = 0;
};

class Scrollbar : public Selectable, public IDragHandler, public IBeginDragHandler, public IInitializePotentialDragHandler {
 public:
  engine::Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float size = 0.2f;        // visible fraction, 0..1
  int numberOfSteps = 0;    // 0: continuous
  UiEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

 protected:
  void Update() override;

 private:
  void Set(float v, bool notify);
  void UpdateDrag(PointerEventData& e);
  float value_ = 0;
  float grab_ = 0.5f;  // where on the handle it was grabbed (0..1)
};

}  // namespace tdw::ui
