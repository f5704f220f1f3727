#pragma once
// Turns the active-buff strip into a grid whose column count the player chooses by dragging
// or clicking a small handle at the strip's top right. The handle shows only while the HUD
// layout editor is configuring; the chosen count lives in the preferences store.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "ui/EventSystem.h"

namespace tdw::ui {
class GridLayoutGroup;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class ActiveBuffPanelResizer : public engine::Component {
 public:
  static constexpr const char* PrefColumns = "ActiveBuffPanel_Columns";
  static constexpr const char* PrefLastColumns = "ActiveBuffPanel_LastColumns";
  static constexpr int SingleRow = 99;

  float rowGap = 22;
  float handleSize = 18;
  engine::Handle<ui::GridLayoutGroup> grid;
  engine::Handle<ui::RectTransform> rect;
  engine::Handle<ui::RectTransform> handle;
  engine::Vec2 cell{42, 42};
  float colGap = 8;
  int columns = SingleRow;
  int lastActive = -1;
  int appliedColumns = -1;
  bool lastConfiguring = false;
  bool gapMeasured = false;
  int dragStartCols = 0, dragStartRows = 0;
  engine::Vec2 dragStartPointer{0, 0};

  // The panel's resizer, added when it has none; none for no panel.
  static ActiveBuffPanelResizer* Attach(engine::GameObject* panel);
  void SetColumns(int cols, bool save);
  void EditorPreview(int cols);
  void Click();
  void BeginDrag(const ui::PointerEventData& e);
  void Drag(const ui::PointerEventData& e);
  void EndDrag();
  void Save();
  static bool Configuring();
  int ActiveIconCount() const;
  void Apply(bool force);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { mode_.Reset(); }
  void LateUpdate() override { Apply(false); }

 private:
  void BuildGrid();
  void BuildHandle();
  void MeasureRowGap();
  float CanvasScale() const;

  ViewSubscription mode_;
  bool started_ = false;
};

// The handle's pointer receiver: a click toggles one row and the last grid, a drag resizes.
class ActiveBuffResizeHandle : public engine::Component,
                               public ui::IPointerDownHandler,
                               public ui::IPointerClickHandler,
                               public ui::IBeginDragHandler,
                               public ui::IDragHandler,
                               public ui::IEndDragHandler {
 public:
  engine::Handle<ActiveBuffPanelResizer> owner;
  bool dragged = false;

  void OnPointerDown(ui::PointerEventData&) override;
  void OnPointerClick(ui::PointerEventData&) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData&) override;
};

}  // namespace tdw
