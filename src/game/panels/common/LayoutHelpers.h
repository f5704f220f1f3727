#pragma once
// Small layout pieces that code-built panels attach to or call: a background that follows the
// height of the list it holds, a repair for scrolling lists, and a window dragged by the pointer.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace ui {
class ScrollRect;
}  // namespace ui

// Keeps a panel as tall as its content (plus insets), within limits. Only panels with one
// vertical anchor height are sized; a panel stretched by its anchors is the parent's business.
class PanelAutoSizeToContent : public engine::Component {
 public:
  engine::Handle<ui::RectTransform> content;
  float topInset = 21;
  float bottomPadding = 8;
  float minHeight = 60;
  float maxHeight = 800;
  engine::Handle<ui::RectTransform> self;
  float lastAppliedHeight = -1;

  void Apply();

 protected:
  void OnEnable() override;
  void LateUpdate() override { Apply(); }
};

// Makes a scrolling list's last row reachable (bottom padding, content grows with its rows) and
// its mouse wheel usable.
struct ScrollListFix {
  static constexpr float WheelSensitivity = 25;
  static void Ensure(ui::RectTransform* content, int minBottomPadding);
};

// A clipped list that scrolls vertically: "Content" under `viewport`, a column of rows as wide as
// the viewport and as tall as the rows, scrolled by `wheelStep` a wheel notch and stopping at its
// ends without inertia.
struct VerticalScrollList {
  engine::GameObject* content = nullptr;
  ui::ScrollRect* scroll = nullptr;
  static VerticalScrollList Make(engine::GameObject* viewport, float wheelStep);
};

// Moves its window by the pointer's movement, in canvas units so it follows the pointer at any
// interface scale. Not limited to the screen and not remembered.
class DraggablePanelLite : public engine::Component, public ui::IDragHandler {
 public:
  void OnDrag(ui::PointerEventData& event) override;
};

}  // namespace tdw
