/*
 * Sizes, builds and repairs panels whose height depends on their rows, and moves a simple window
 * with the pointer. The sizing component runs again every late update and therefore remembers the
 * height it last applied, so an unchanged list costs only a comparison. The list helpers set up
 * layout components once and leave the later sizing to them.
 */
#include "game/panels/common/LayoutHelpers.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/LayoutGroup.h"
#include "ui/ScrollRect.h"

namespace tdw {

void PanelAutoSizeToContent::OnEnable() {
  if (!self) self = GetComponent<ui::RectTransform>();
  // Forgetting the applied height makes Apply check the panel's real height again after it was
  // disabled.
  lastAppliedHeight = -1;
  Apply();
}

void PanelAutoSizeToContent::Apply() {
  if (!self) self = GetComponent<ui::RectTransform>();
  ui::RectTransform* panel = self.Get();
  ui::RectTransform* list = content.Get();
  if (!panel || !list) return;

  const float lo = panel->anchorMin.y, hi = panel->anchorMax.y;
  if (std::fabs(lo - hi) > 1e-6f * std::max({1.0f, std::fabs(lo), std::fabs(hi)})) return;

  // With the default limits a list of 300 gives 21 + 300 + 8 = 329, an empty one 29 raised to 60,
  // and one of 900 is held at 800.
  const float target = std::clamp(topInset + list->rect().height + bottomPadding, minHeight, maxHeight);
  if (std::fabs(target - lastAppliedHeight) < 0.5f) return;
  const float h = panel->rect().height;
  // Growing from 200 to 300 with a pivot of 0.5 lowers the position by 50.
  if (std::fabs(target - h) >= 0.5f) {
    // Moving by the growth below the pivot keeps the top edge in place.
    panel->anchoredPosition.y -= (target - h) * (1 - panel->pivot.y);
    panel->SetSizeWithCurrentAnchors(ui::Axis::Vertical, target);
  }
  lastAppliedHeight = target;
}

VerticalScrollList VerticalScrollList::Make(engine::GameObject* viewport, float wheelStep) {
  engine::GameObject* list = ui::CreateUiObject(viewport->world(), "Content", viewport);
  auto* crt = ui::RectTransform::Of(list);
  // Anchors and pivot on the top edge make the content grow downwards as rows are added.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->anchoredPosition = {0, 0};
  crt->sizeDelta = {0, 0};
  auto* column = list->AddComponent<ui::VerticalLayoutGroup>();
  column->childControlWidth = true;
  column->childControlHeight = false;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = false;
  column->spacing = 0;
  list->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  auto* s = viewport->AddComponent<ui::ScrollRect>();
  s->content = crt;
  s->viewport = ui::RectTransform::Of(viewport);
  s->horizontal = false;
  s->vertical = true;
  s->movementType = ui::MovementType::Clamped;
  s->inertia = false;
  s->scrollSensitivity = wheelStep;
  return {list, s};
}

void ScrollListFix::Ensure(ui::RectTransform* content, int minBottomPadding) {
  if (!content) return;
  engine::GameObject* obj = &content->gameObject();
  if (auto* group = obj->GetComponent<ui::LayoutGroup>()) {
    // Padding is only ever raised: with a minimum of 12, 4 becomes 12 and 20 stays, so repeated
    // calls change nothing more.
    if (group->padding.bottom < static_cast<float>(minBottomPadding))
      group->padding.bottom = static_cast<float>(minBottomPadding);
    auto* fitter = obj->GetComponent<ui::ContentSizeFitter>();
    if (!fitter) fitter = obj->AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::FitMode::PreferredSize;
  }
  if (auto* scroll = obj->GetComponentInParent<ui::ScrollRect>())
    scroll->scrollSensitivity = std::max(scroll->scrollSensitivity, WheelSensitivity);
}

void DraggablePanelLite::OnDrag(ui::PointerEventData& event) {
  auto* rt = GetComponent<ui::RectTransform>();
  if (!rt) return;
  float scale = 1;
  // The pointer delta is in screen pixels; at scale 2, 10 pixels move the window 5 units. A scale
  // of zero or less falls back to 1, which keeps the division valid.
  if (auto* canvas = GetComponentInParent<ui::Canvas>()) scale = canvas->scaleFactor();
  if (scale <= 0) scale = 1;
  rt->anchoredPosition.x += event.delta.x / scale;
  rt->anchoredPosition.y += event.delta.y / scale;
}

}  // namespace tdw
