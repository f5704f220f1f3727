/*
 * Moves a panel with the pointer, working in the local coordinates of the panel's parent. The
 * press stores the gap between the panel's anchored position and the pointer; each drag step adds
 * that gap to the new pointer position, and the end of the drag is reported through the callback.
 * The press has to come first, because the drag steps reuse the stored gap.
 */
#include "game/panels/common/DraggablePanel.h"

#include "engine/GameObject.h"
#include "ui/RectTransformUtility.h"

namespace tdw {

ui::RectTransform* DraggablePanel::Target() {
  if (auto* t = dragTarget.Get()) return t;
  auto* parent = gameObject().parent();
  return parent ? parent->GetComponent<ui::RectTransform>() : nullptr;
}

// Both rectangles are compared in the parent's local space. With a parent spanning 0 to 800 and a
// panel spanning 750 to 900, dx is 800 - 900 = -100. A panel already inside gets a shift of 0.
void DraggablePanel::ClampToParent(ui::RectTransform* rt) {
  if (!rt) return;
  auto* parentObj = rt->gameObject().parent();
  auto* parent = parentObj ? parentObj->GetComponent<ui::RectTransform>() : nullptr;
  if (!parent) return;
  const auto area = parent->rect();
  engine::Vec3 corners[4];
  rt->GetWorldCorners(corners);
  const engine::Vec3 b0 = parentObj->transform().InverseTransformPoint(corners[0]);
  const engine::Vec3 b2 = parentObj->transform().InverseTransformPoint(corners[2]);
  float dx = 0, dy = 0;
  if (area.xMin() > b0.x) dx = area.xMin() - b0.x;
  else if (b2.x > area.xMax()) dx = area.xMax() - b2.x;
  if (b2.y > area.yMax()) dy = area.yMax() - b2.y;
  else if (area.yMin() > b0.y) dy = area.yMin() - b0.y;
  rt->anchoredPosition.x += dx;
  rt->anchoredPosition.y += dy;
}

void DraggablePanel::OnPointerDown(ui::PointerEventData& event) {
  auto* target = Target();
  if (!target || dragLocked) return;
  auto* parentObj = target->gameObject().parent();
  auto* parent = parentObj ? parentObj->GetComponent<ui::RectTransform>() : nullptr;
  if (!parent) return;
  if (auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, event.position,
                                                                               event.pressEventCamera()))
    dragOffset = target->anchoredPosition - *local;
}

void DraggablePanel::OnDrag(ui::PointerEventData& event) {
  auto* target = Target();
  if (!target || dragLocked) return;
  auto* parentObj = target->gameObject().parent();
  auto* parent = parentObj ? parentObj->GetComponent<ui::RectTransform>() : nullptr;
  if (!parent) return;
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, event.position,
                                                                           event.pressEventCamera());
  if (!local) return;
  // The position is computed afresh from the pointer, so steps add up no error: pressed at 130
  // with the panel at 100, the offset is -30, and a pointer at 200 gives 170. Clamping leaves the
  // offset alone, so the panel meets the pointer again when it comes back.
  target->anchoredPosition = *local + dragOffset;
  if (clampToParent) ClampToParent(target);
}

void DraggablePanel::OnEndDrag(ui::PointerEventData&) {
  // A lock set in the middle of a drag also suppresses this notification.
  if (!dragLocked && onDragEnded) onDragEnded();
}

}  // namespace tdw
