// The showcase's drawn cursor: moves along eased arcs, hovers and clicks the real controls
// with synthetic pointer events sent through the event system, so buttons, toggles and
// tooltips react as they do for a real pointer. The cursor and overlay canvases hold no
// raycast target, so the events never land on them.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bot/view/ShowcaseDirector.h"
#include "ui/RectTransform.h"

namespace tdw {

namespace {

using engine::Vec2;

// The movement routines only change cursorPos, a little each frame. LateUpdate then draws the
// cursor there and lets UpdateHover compare the objects beneath it with those of the previous
// frame. Click sends press, release and click at the current position. All events share the one
// event data object ped, and without it neither hovering nor clicking happens.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

// Cubic ease in and out: 0.25 gives 0.0625, 0.75 gives 0.9375, and both halves meet at 0.5.
float ShowcaseDirector::Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t < 0.5f) return 4 * t * t * t;
  const float u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

Vec2 ShowcaseDirector::BendPoint(Vec2 from, Vec2 to) {
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The unit normal of the path. Equal end points give a zero vector instead of a division by
  // zero.
  const Vec2 n = len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
  // The bend is 12% of the distance, capped at 70: a move of 200 bends by 24, one of 1000 by 70.
  const float b = std::min(0.12f * len, 70.0f);
  return {(from.x + to.x) / 2 + n.x * b, (from.y + to.y) / 2 + n.y * b};
}

// Hover is refreshed even while the cursor rests, so a control that appears beneath it is noticed.
void ShowcaseDirector::LateUpdate() {
  if (auto* rt = cursorRt.Get()) rt->anchoredPosition = cursorPos;
  UpdateHover();
}

engine::GameObject* ShowcaseDirector::TopUnderCursor() {
  ui::EventSystem* es = ui::EventSystem::Current();
  if (!es || !ped) return nullptr;
  ped->position = cursorPos;
  for (const ui::RaycastResult& r : es->RaycastAll(cursorPos))
    if (auto* g = r.gameObject.Get()) return g;
  return nullptr;
}

void ShowcaseDirector::UpdateHover() {
  if (!ped) return;
  engine::GameObject* top = TopUnderCursor();
  std::vector<engine::Handle<engine::GameObject>> chain;
  // Parents belong to the chain, so moving between two children of one panel sends that panel no
  // exit.
  for (engine::GameObject* g = top; g; g = g->parent()) chain.emplace_back(g);
  ped->position = cursorPos;
  const auto in = [](const auto& list, engine::GameObject* g) {
    return std::any_of(list.begin(), list.end(), [g](const auto& h) { return h.Get() == g; });
  };
  // Events go to exactly these objects, never up to their parents.
  for (const auto& h : hovered)
    if (auto* g = h.Get(); g && !in(chain, g))
      ui::ExecuteEvents::Execute<ui::IPointerExitHandler>(g, [&](ui::IPointerExitHandler& x) { x.OnPointerExit(*ped); });
  for (const auto& h : chain)
    if (auto* g = h.Get(); g && !in(hovered, g))
      ui::ExecuteEvents::Execute<ui::IPointerEnterHandler>(g, [&](ui::IPointerEnterHandler& x) { x.OnPointerEnter(*ped); });
  hovered = std::move(chain);
  ped->pointerEnter = top;
}

engine::Routine ShowcaseDirector::MoveCursorTo(Vec2 to, float dur) {
  const Vec2 from = cursorPos;
  const Vec2 mid = BendPoint(from, to);
  for (float t = 0; t < dur; t += world().time().deltaTime) {
    const float e = std::clamp(Ease(t / dur), 0.0f, 1.0f);
    // A quadratic Bezier curve with mid as its control point. Halfway, the cursor is only half the
    // bend away from the straight line.
    cursorPos = Lerp(Lerp(from, mid, e), Lerp(mid, to, e), e);
    co_await engine::NextFrame();
  }
  // Lands exactly on the target, then waits one frame so that hover is up to date before the
  // caller clicks.
  cursorPos = to;
  co_await engine::NextFrame();
}

engine::Routine ShowcaseDirector::MoveCursorTo(ui::RectTransform* rt, float dur) {
  if (!rt) co_return;
  // The target is measured once, so a control that moves meanwhile is not followed.
  const ScreenRectF r = ScreenRect(rt);
  co_await MoveCursorTo(Vec2{r.x + r.width / 2 - 4, r.y + r.height / 2 + 4}, dur);
}

engine::Routine ShowcaseDirector::Wiggle(float dur) {
  const Vec2 c = cursorPos;
  for (float t = 0; t < dur; t += world().time().deltaTime) {
    cursorPos = {c.x + 5 * std::sin(1.3f * t), c.y + 3 * std::sin(0.9f * t)};
    co_await engine::NextFrame();
  }
}

engine::Routine ShowcaseDirector::Click() {
  engine::GameObject* top = TopUnderCursor();
  if (!top || !ped) co_return;
  // Held by handle because the press may destroy the object before the release.
  const engine::Handle<engine::GameObject> target(top);
  ped->button = ui::InputButton::Left;
  ped->position = ped->pressPosition = cursorPos;
  ped->clickCount = 1;
  engine::GameObject* down = ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerDownHandler>(
      top, [&](ui::IPointerDownHandler& h) { h.OnPointerDown(*ped); });
  const engine::Handle<engine::GameObject> pressed(down);
  // If nothing took the press, the nearest click handler counts as the pressed object.
  ped->pointerPress = down ? down : ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(top);
  co_await engine::WaitSeconds(0.08);
  if (auto* d = pressed.Get())
    ui::ExecuteEvents::Execute<ui::IPointerUpHandler>(d, [&](ui::IPointerUpHandler& h) { h.OnPointerUp(*ped); });
  if (auto* t = target.Get())
    ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerClickHandler>(t, [&](ui::IPointerClickHandler& h) { h.OnPointerClick(*ped); });
  ped->pointerPress = nullptr;
}

}  // namespace tdw
