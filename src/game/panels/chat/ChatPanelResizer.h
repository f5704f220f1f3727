#pragma once
// The chat window's resize handle: dragging it grows or shrinks the window between 72 % x 60 %
// of the scene's size and 1200 x 800 (never past the parent's top and right edges); a click
// switches between the scene's size and the large size. The header's tabs follow the width,
// squeezed towards the left with their labels never below 60 %. Sizes are kept in the
// preferences store from one run to the next.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "ui/EventSystem.h"

namespace tdw::ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class ChatPanelResizer : public engine::Component,
                         public ui::IPointerDownHandler,
                         public ui::IBeginDragHandler,
                         public ui::IDragHandler,
                         public ui::IEndDragHandler,
                         public ui::IPointerClickHandler {
 public:
  static constexpr const char* PrefW = "ChatPanel_Width";
  static constexpr const char* PrefH = "ChatPanel_Height";
  static constexpr const char* PrefLargeW = "ChatPanel_LargeWidth";
  static constexpr const char* PrefLargeH = "ChatPanel_LargeHeight";

  struct Tab {
    engine::Handle<ui::RectTransform> rt;
    engine::Vec2 pos, size;
    engine::Handle<ui::Text> label;
    float fontSize = 0;
  };

  engine::Handle<ui::RectTransform> target;
  engine::Vec2 maxSize{1200, 800};
  engine::Vec2 largeSize{760, 480};
  float minWidthScale = 0.72f, minHeightScale = 0.6f;
  engine::Vec2 defaultSize;
  std::vector<Tab> tabs;
  float tabsLeft = 0, tabsSpan = 0, tabsRightReserve = 0;
  engine::Vec2 dragStartSize, dragStartPointer;
  bool dragged = false;
  engine::Handle<ui::Canvas> canvas;

  engine::Vec2 MinSize() const { return {defaultSize.x * minWidthScale, defaultSize.y * minHeightScale}; }
  void ApplySize(float width, float height, bool save);
  void Save();
  void CollectTabs();
  void LayoutTabs(float width);

  void OnPointerDown(ui::PointerEventData& e) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;
  void OnPointerClick(ui::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Vec2 Size() const;
};

}  // namespace tdw
