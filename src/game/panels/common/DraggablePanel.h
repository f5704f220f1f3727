#pragma once
// A drag handle that moves a panel with the pointer and can keep it inside its parent. The
// clamp is static because panels that place or restore themselves use it too.
#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace tdw {

class DraggablePanel : public engine::Component,
                       public ui::IPointerDownHandler,
                       public ui::IDragHandler,
                       public ui::IEndDragHandler {
 public:
  engine::Handle<ui::RectTransform> dragTarget;  // the handle's parent rectangle when not set
  bool clampToParent = false;
  bool dragLocked = false;
  std::function<void()> onDragEnded;
  engine::Vec2 dragOffset{0, 0};

  // Shifts the rectangle into its parent's rectangle; one larger than the parent sticks to the
  // parent's left and top edges.
  static void ClampToParent(ui::RectTransform* rt);

  void OnPointerDown(ui::PointerEventData& event) override;
  void OnDrag(ui::PointerEventData& event) override;
  void OnEndDrag(ui::PointerEventData& event) override;

 private:
  ui::RectTransform* Target();
};

}  // namespace tdw
