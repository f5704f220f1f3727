/*
 * Resizes the chat window from pointer events and remembers the outcome in the preferences. Awake
 * has to run while the window still has its scene size, since that size is the reference for the
 * lower bound, the click toggle and the tab layout; Start then applies a stored size. Drags and
 * clicks both end in ApplySize, which clamps the size, sets it and squeezes the tabs.
 */
#include "game/panels/chat/ChatPanelResizer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using ui::RectTransform;

void ChatPanelResizer::Awake() {
  if (!target.Get()) target = RectTransform::Of(Owner()->parent());
  if (auto* c = Owner()->GetComponentInParent<ui::Canvas>()) canvas = c->rootCanvas();
  if (auto* t = target.Get()) defaultSize = t->sizeDelta;
  CollectTabs();
  auto& prefs = world().prefs();
  largeSize = {prefs.GetFloat(PrefLargeW, largeSize.x), prefs.GetFloat(PrefLargeH, largeSize.y)};
}

void ChatPanelResizer::Start() {
  auto& prefs = world().prefs();
  if (prefs.HasKey(PrefW)) ApplySize(prefs.GetFloat(PrefW, 0), prefs.GetFloat(PrefH, 0), false);
}

engine::Vec2 ChatPanelResizer::Size() const {
  auto* t = target.Get();
  return t ? t->sizeDelta : engine::Vec2{};
}

void ChatPanelResizer::ApplySize(float width, float height, bool save) {
  RectTransform* t = target.Get();
  if (!t) return;
  engine::Vec2 upper = maxSize;
  // The room left is the parent's size less the window's offset: with anchor 0, offset 16 and a
  // parent 800 wide, the limit is 784 instead of 1200.
  if (auto* parent = RectTransform::Of(t->gameObject().parent())) {
    const engine::Vec2 ps = parent->size();
    upper.x = std::min(upper.x, ps.x - t->anchorMin.x * ps.x - t->anchoredPosition.x);
    upper.y = std::min(upper.y, ps.y - t->anchorMin.y * ps.y - t->anchoredPosition.y);
  }
  const engine::Vec2 lower = MinSize();
  // The lower bound wins where the two cross.
  width = std::clamp(width, lower.x, std::max(lower.x, upper.x));
  height = std::clamp(height, lower.y, std::max(lower.y, upper.y));
  t->sizeDelta = {width, height};
  LayoutTabs(width);
  if (save) Save();
}

void ChatPanelResizer::Save() {
  auto* t = target.Get();
  if (!t) return;
  auto& prefs = world().prefs();
  prefs.SetFloat(PrefW, t->sizeDelta.x);
  prefs.SetFloat(PrefH, t->sizeDelta.y);
  prefs.Save();
}

void ChatPanelResizer::CollectTabs() {
  tabs.clear();
  auto* t = target.Get();
  engine::GameObject* header = t ? t->gameObject().FindChild("Header") : nullptr;
  if (!header) return;
  float left = 0, right = 0;
  for (engine::GameObject* child : header->children()) {
    auto* rt = RectTransform::Of(child);
    // Children anchored further right are left out, as they follow the right edge by themselves.
    if (!rt || child->name().find("Tab") == std::string::npos || rt->anchorMin.x > 0.01f) continue;
    Tab tab;
    tab.rt = rt;
    tab.pos = rt->anchoredPosition;
    tab.size = rt->sizeDelta;
    if (auto* label = child->GetComponentInChildren<ui::Text>(true)) {
      tab.label = label;
      tab.fontSize = label->fontSize;
    }
    const float l = tab.pos.x - tab.size.x * rt->pivot.x;
    if (tabs.empty() || l < left) left = l;
    if (tabs.empty() || l + tab.size.x > right) right = l + tab.size.x;
    tabs.push_back(tab);
  }
  if (tabs.empty()) return;
  tabsLeft = left;
  tabsSpan = right - left;
  // The width right of the last tab at the scene size; LayoutTabs keeps it free.
  tabsRightReserve = defaultSize.x - right;
}

void ChatPanelResizer::LayoutTabs(float width) {
  if (tabs.empty() || tabsSpan <= 0) return;
  // With tabs from 6 to 416 in a window of 520, the span is 410 and the reserve 104; at width 400
  // the scale is 290 / 410, about 0.71. The cap of 1 keeps tabs from growing in a wider window.
  const float s = std::clamp((width - tabsRightReserve - tabsLeft) / tabsSpan, 0.0f, 1.0f);
  const float f = std::max(s, 0.6f);
  for (Tab& tab : tabs) {
    auto* rt = tab.rt.Get();
    if (!rt) continue;
    rt->anchoredPosition = {tabsLeft + s * (tab.pos.x - tabsLeft), tab.pos.y};
    rt->sizeDelta = {s * tab.size.x, tab.size.y};
    if (auto* label = tab.label.Get(); label && tab.fontSize > 0) label->fontSize = f * tab.fontSize;
  }
}

void ChatPanelResizer::OnPointerDown(ui::PointerEventData&) { dragged = false; }

void ChatPanelResizer::OnBeginDrag(ui::PointerEventData& e) {
  dragged = true;
  dragStartSize = Size();
  dragStartPointer = e.position;
}

void ChatPanelResizer::OnDrag(ui::PointerEventData& e) {
  const float scale = std::max(0.01f, canvas.Get() ? canvas->scaleFactor() : 1.0f);
  // Pointer positions are in screen pixels and sizes in canvas units: at scale 2, a move of 100
  // pixels adds 50 units.
  const engine::Vec2 d = (e.position - dragStartPointer) / scale;
  ApplySize(dragStartSize.x + d.x, dragStartSize.y + d.y, false);
}

void ChatPanelResizer::OnEndDrag(ui::PointerEventData&) {
  const engine::Vec2 s = Size();
  if (s.x > defaultSize.x + 1 || s.y > defaultSize.y + 1) {
    largeSize = s;
    auto& prefs = world().prefs();
    prefs.SetFloat(PrefLargeW, s.x);
    prefs.SetFloat(PrefLargeH, s.y);
  }
  Save();
}

void ChatPanelResizer::OnPointerClick(ui::PointerEventData&) {
  // The click that follows a drag must not toggle away the size just chosen.
  if (dragged) {
    dragged = false;
    return;
  }
  const engine::Vec2 s = Size();
  if (s.x > defaultSize.x + 1 || s.y > defaultSize.y + 1) ApplySize(defaultSize.x, defaultSize.y, true);
  else ApplySize(largeSize.x, largeSize.y, true);
}

}  // namespace tdw
