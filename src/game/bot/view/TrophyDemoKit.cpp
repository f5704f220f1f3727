// The trophy film's drawn pointer: the showcase's pointer with a right button, drags through
// the event system (begin, drag, drop, end) and the trophy hover panel kept beside the drawn
// pointer instead of the real one. The pointer canvas holds no raycast target and has no
// scaling, so its units are pixels and the events never land on it.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bot/view/BotPanelSteps.h"
#include "game/bot/view/ShowcaseDirector.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/bot/view/TrophyDemoDirector.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"

namespace tdw {

namespace {

using engine::Vec2;

// The routines move cursorPos or send pointer events, while LateUpdate draws the pointer,
// refreshes hover and places the trophy panel from that same position. BuildCursor has to run
// first, since LateUpdate does nothing without cursorRt. The dragging flag suspends hover for the
// length of a Drag, and ReHoverSoon rebuilds it afterwards. Event data comes from ped, which is
// checked again after waits because it can disappear while a routine is suspended.
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Compares live objects only: a handle whose object was destroyed yields null and matches nothing
// in a chain.
bool Holds(const std::vector<engine::Handle<engine::GameObject>>& list, const engine::GameObject* g) {
  return std::any_of(list.begin(), list.end(), [g](const auto& h) { return h.Get() == g; });
}

}  // namespace

TrophyDemoDirector::~TrophyDemoDirector() = default;

Vec2 TrophyDemoDirector::BendPoint(Vec2 from, Vec2 to) {
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec2 n = len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
  // The bend grows with the distance up to BendLimit, so long moves do not swing out far. A move
  // of zero length has no normal and stays on the spot.
  const float b = std::min(0.12f * len, BendLimit);
  return {(from.x + to.x) / 2 + n.x * b, (from.y + to.y) / 2 + n.y * b};
}

void TrophyDemoDirector::LateUpdate() {
  if (auto* rt = cursorRt.Get()) {
    // Windows that open by themselves after a login (the monthly login window, the invite
    // prompt) would cover the room the film is about.
    if (LoginBonusPanelUI::ShownIn(world())) BotPanelSteps::HideLoginBonus();
    if (auto* invite = world().GetSingleton<InvitePanelUI>(); invite && invite->IsOpen()) invite->Close();
    rt->anchoredPosition = cursorPos;
    // Hover comes before the tooltip step because entering a trophy can bring up the panel that is
    // then placed.
    UpdateHover();
    KeepTooltipAtCursor();
  }
}

void TrophyDemoDirector::BuildCursor() {
  engine::GameObject* root = ui::CreateUiObject(world(), "[DemoCursor]", nullptr);
  // The pointer outlives scene changes, so it need not be rebuilt when one is loaded.
  world().DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = 32767;
  canvas->UpdateRootRect();
  const float screenH = static_cast<float>(render::Screen::Of(world()).height);
  engine::GameObject* r = ui::CreateUiObject(world(), "Ripple", root);
  auto* ri = r->AddComponent<ui::Image>();
  ri->sprite = RingSprite();
  ri->raycastTarget = false;
  // Alpha starts at zero, so the ring stays invisible until ClickRipple shows it.
  ri->color = {1, 0.85f, 0.45f, 0};
  ripple = ri;
  engine::GameObject* c = ui::CreateUiObject(world(), "Cursor", root);
  auto* ci = c->AddComponent<ui::Image>();
  ci->sprite = ArrowSprite();
  ci->raycastTarget = false;
  auto* rt = c->GetComponent<ui::RectTransform>();
  // The pointer scales with the screen: 40 pixels high at 1080 lines, 80 at 2160. The width factor
  // of 0.72 keeps the sprite's 72 to 100 proportions.
  const float h = screenH * 40 / 1080;
  rt->sizeDelta = {0.72f * h, h};
  // The pivot puts the arrow's tip on cursorPos, and the zero anchors let anchoredPosition be used
  // as a screen position directly.
  rt->pivot = {0, 1};
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = cursorPos;
  cursorRt = rt;
  render::Cursor::Of(world()).SetSystemPointerHidden(world(), true);
}

engine::GameObject* TrophyDemoDirector::TopUnderCursor() {
  ui::EventSystem* es = ui::EventSystem::Current();
  if (!es) return nullptr;
  if (ped) ped->position = cursorPos;
  for (const ui::RaycastResult& r : es->RaycastAll(cursorPos))
    if (auto* g = r.gameObject.Get()) return g;
  return nullptr;
}

void TrophyDemoDirector::UpdateHover() {
  // During a drag the old hover chain is kept as it was, without exits or enters.
  if (dragging || !ped) return;
  engine::GameObject* top = TopUnderCursor();
  std::vector<engine::Handle<engine::GameObject>> chain;
  // The chain runs from the top object to its root, so a shared parent stays hovered while the
  // pointer moves between its children.
  for (engine::GameObject* g = top; g; g = g->parent()) chain.emplace_back(g);
  ped->position = cursorPos;
  // Events go to exactly these objects, never up to their parents.
  for (const auto& h : hovered)
    if (auto* g = h.Get(); g && !Holds(chain, g))
      ui::ExecuteEvents::Execute<ui::IPointerExitHandler>(g, [&](ui::IPointerExitHandler& x) { x.OnPointerExit(*ped); });
  for (const auto& h : chain)
    if (auto* g = h.Get(); g && !Holds(hovered, g))
      ui::ExecuteEvents::Execute<ui::IPointerEnterHandler>(g, [&](ui::IPointerEnterHandler& x) { x.OnPointerEnter(*ped); });
  hovered = std::move(chain);
  ped->pointerEnter = top;
}

// Runs each frame after hover and overwrites whatever position the panel has, so the panel follows
// cursorPos.
void TrophyDemoDirector::KeepTooltipAtCursor() {
  auto* panel = world().GetSingleton<TrophyInfoPanelUI>();
  if (!panel) return;
  auto* group = panel->canvasGroup.Get();
  auto* rect = panel->panelRect.Get();
  // A panel less than half opaque counts as hidden and is left where it is.
  if (!group || !rect || group->alpha < 0.5f) return;
  auto* canvas = rect->gameObject().GetComponentInParent<ui::Canvas>();
  if (!canvas) return;
  auto* canvasRect = canvas->GetComponent<ui::RectTransform>();
  if (!canvasRect) return;
  // An overlay canvas is converted without a camera; other modes need the one the canvas is drawn
  // with.
  render::Camera* cam = canvas->renderMode == ui::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera.Get();
  const auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, cursorPos, cam);
  if (!local) return;
  // rect() does not include the object's own scale, so it is applied here: 200 wide at scale 1.5
  // takes up 300. The x scale serves both axes, which relies on uniform scaling.
  const float k = rect->gameObject().transform().localScale.x;
  const Vec2 size{rect->rect().width * k, rect->rect().height * k};
  const render::Rect area = canvasRect->rect();
  // The panel's own placement rule: right of and above the pointer where it fits, else the
  // other side, always inside the canvas.
  const auto place = TrophyInfoPanelUI::Place(*local, panel->cursorOffset, size, area.min(), area.max());
  // Pivot and position are chosen as a pair and must be set together, since the position refers to
  // the pivot.
  rect->pivot = place.pivot;
  rect->anchoredPosition = place.position;
}

engine::Routine TrophyDemoDirector::MoveCursorTo(Vec2 to, float dur) {
  const Vec2 from = cursorPos;
  const Vec2 mid = BendPoint(from, to);
  for (float t = 0; t < dur; t += world().time().deltaTime) {
    const float u = ShowcaseDirector::Ease(std::clamp(t / dur, 0.0f, 1.0f));
    // A Bezier curve through nested blends. At u = 0.25 the weights are 9/16 for from, 6/16 for
    // mid and 1/16 for to.
    cursorPos = Lerp(Lerp(from, mid, u), Lerp(mid, to, u), u);
    co_await engine::NextFrame();
  }
  cursorPos = to;
  // The additional frame lets LateUpdate handle the final position before the caller goes on.
  co_await engine::NextFrame();
}

engine::Routine TrophyDemoDirector::MoveCursorTo(ui::RectTransform* rt, float dur) {
  if (!rt) co_return;
  const ScreenRectF r = ShowcaseDirector::ScreenRect(rt);
  co_await MoveCursorTo(Vec2{r.x + r.width / 2 - 4, r.y + r.height / 2 + 4}, dur);
}

engine::Routine TrophyDemoDirector::MoveCursorWorld(engine::Vec3 worldPoint, float dur) {
  render::Camera* cam = render::Camera::Main(world());
  if (!cam) co_return;
  // The world point is projected once, at the start, so later camera movement does not shift the
  // target.
  co_await MoveCursorTo(cam->WorldToScreenPoint(worldPoint), dur);
}

engine::Routine TrophyDemoDirector::Wiggle(float dur) {
  // Both sines start at zero, so the motion begins without a jump. It stays within 5 and 3 units
  // of c and ends wherever the last frame left it.
  const Vec2 c = cursorPos;
  for (float t = 0; t < dur; t += world().time().deltaTime) {
    cursorPos = {c.x + 5 * std::sin(1.3f * t), c.y + 3 * std::sin(0.9f * t)};
    co_await engine::NextFrame();
  }
}

engine::Routine TrophyDemoDirector::ClickRipple() {
  auto* img = ripple.Get();
  auto* rt = img ? img->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt) co_return;
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = cursorPos;
  // The ring's final size is 70 pixels at a screen height of 1440 and 52.5 at 1080.
  const float m = static_cast<float>(render::Screen::Of(world()).height) * 70 / 1440;
  for (float t = 0; t < RippleSeconds; t += world().time().deltaTime) {
    const float u = t / RippleSeconds;
    // Grows from a fifth of m to all of it, 14 to 70 pixels at 1440 lines, while the alpha falls
    // from 0.9 to zero.
    const float side = 0.2f * m + std::clamp(u, 0.0f, 1.0f) * 0.8f * m;
    rt->sizeDelta = {side, side};
    img->color = {1, 0.85f, 0.45f, 0.9f * (1 - u)};
    if (auto* c = cursorRt.Get()) {
      // Shrinks the arrow for the first moments of a click. Scaling works around the pivot, so the
      // tip stays in place.
      const float k = t < SqueezeSeconds ? 0.88f : 1.0f;
      c->gameObject().transform().localScale = {k, k, 1};
    }
    co_await engine::NextFrame();
  }
  if (auto* i = ripple.Get()) i->color = {1, 1, 1, 0};
  if (auto* c = cursorRt.Get()) c->gameObject().transform().localScale = {1, 1, 1};
}

// Button 1 is the right button and every other value the left. The ripple runs alongside and is
// shown even when nothing lies under the pointer.
engine::Routine TrophyDemoDirector::Click(int button) {
  engine::GameObject* top = TopUnderCursor();
  StartRoutine(ClickRipple());
  if (!top || !ped) co_return;
  // The press may close or destroy what it hit, so both objects are looked up again after the
  // hold.
  const engine::Handle<engine::GameObject> target(top);
  ped->button = button == 1 ? ui::InputButton::Right : ui::InputButton::Left;
  ped->position = ped->pressPosition = cursorPos;
  ped->clickCount = 1;
  engine::GameObject* down = ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerDownHandler>(
      top, [&](ui::IPointerDownHandler& h) { h.OnPointerDown(*ped); });
  const engine::Handle<engine::GameObject> pressed(down);
  // When no object handles the press, the nearest click handler is entered as the pressed one.
  ped->pointerPress = down ? down : ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(top);
  co_await engine::WaitSeconds(ClickHold);
  if (ped) {
    if (auto* d = pressed.Get())
      ui::ExecuteEvents::Execute<ui::IPointerUpHandler>(d, [&](ui::IPointerUpHandler& h) { h.OnPointerUp(*ped); });
    if (auto* t = target.Get())
      ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerClickHandler>(t, [&](ui::IPointerClickHandler& h) { h.OnPointerClick(*ped); });
    // Back to left, so a right click does not carry over into later events that share ped.
    ped->button = ui::InputButton::Left;
    ped->pointerPress = nullptr;
  }
}

// Sends begin, drag, drop and end, but no press, release or click. The pointer should already be
// on the source, since the drag starts at cursorPos.
engine::Routine TrophyDemoDirector::Drag(engine::GameObject* source, ui::RectTransform* to, float dur) {
  if (!source || !to || !ped) co_return;
  ped->button = ui::InputButton::Left;
  ped->position = ped->pressPosition = cursorPos;
  // The source may be only a part of the draggable control, so the handler is sought up its
  // parents; without one the source itself gets the events.
  engine::GameObject* found = ui::ExecuteEvents::GetEventHandler<ui::IBeginDragHandler>(source);
  const engine::Handle<engine::GameObject> handler(found ? found : source);
  const auto send = [this, &handler](auto tag) {
    using H = typename decltype(tag)::type;
    // The handle is resolved for every event, so if the object disappears mid-drag the remaining
    // events simply have no receiver.
    if (auto* h = handler.Get()) ui::ExecuteEvents::Execute<H>(h, [&](H& x) {
        if constexpr (std::is_same_v<H, ui::IBeginDragHandler>) x.OnBeginDrag(*ped);
        else if constexpr (std::is_same_v<H, ui::IDragHandler>) x.OnDrag(*ped);
        else x.OnEndDrag(*ped);
      });
  };
  StartRoutine(ClickRipple());
  // Set before the begin event, so hover is already suspended when the handler reacts.
  dragging = true;
  ped->pointerDrag = handler.Get();
  ped->dragging = true;
  send(std::type_identity<ui::IBeginDragHandler>{});
  const Vec2 from = cursorPos;
  const ScreenRectF r = ShowcaseDirector::ScreenRect(to);
  const Vec2 target{r.x + r.width / 2, r.y + r.height / 2};
  for (float t = 0;; t += world().time().deltaTime) {
    // The final pass is part of the loop, so a drag event is always sent exactly at the target.
    // With a dur of zero the first pass is the last one and the division by dur is never reached.
    const bool last = t >= dur;
    const Vec2 p = last ? target : Lerp(from, target, ShowcaseDirector::Ease(std::clamp(t / dur, 0.0f, 1.0f)));
    cursorPos = p;
    ped->position = p;
    send(std::type_identity<ui::IDragHandler>{});
    co_await engine::NextFrame();
    if (last || !ped) break;
  }
  if (ped) {
    // The drop is sent before the end event, while pointerDrag is still set, so the receiver can
    // see what was dragged.
    if (engine::GameObject* top = TopUnderCursor())
      ui::ExecuteEvents::ExecuteHierarchy<ui::IDropHandler>(top, [&](ui::IDropHandler& x) { x.OnDrop(*ped); });
    send(std::type_identity<ui::IEndDragHandler>{});
    ped->pointerDrag = nullptr;
    ped->dragging = false;
  }
  // Cleared outside the check on ped, so hover is not left suspended if ped disappeared during the
  // drag.
  dragging = false;
  StartRoutine(ReHoverSoon());
  StartRoutine(ClickRipple());
}

// Sends an exit to everything in the stale chain and empties it. The next LateUpdate then finds no
// known objects and sends enter to all that lie under the pointer, even if it has not moved.
engine::Routine TrophyDemoDirector::ReHoverSoon() {
  co_await engine::WaitSeconds(ReHoverDelay);
  if (!ped) co_return;
  ped->position = cursorPos;
  for (const auto& h : hovered)
    if (auto* g = h.Get())
      ui::ExecuteEvents::Execute<ui::IPointerExitHandler>(g, [&](ui::IPointerExitHandler& x) { x.OnPointerExit(*ped); });
  hovered.clear();
}

void TrophyDemoDirector::ScaleUp(ui::RectTransform* t, float s) {
  if (!t) return;
  // Looks from t up to the root for anything scaled before, t included. Scales multiply down the
  // tree, so 1.5 inside a parent already at 1.5 would show at 2.25; such an object is left alone.
  for (engine::GameObject* g = &t->gameObject(); g; g = g->parent())
    if (auto* r = g->GetComponent<ui::RectTransform>(); r && std::any_of(scaled.begin(), scaled.end(), [r](const auto& h) {
          return h.Get() == r;
        }))
      return;
  t->gameObject().transform().localScale = {s, s, s};
  scaled.emplace_back(t);
}

}  // namespace tdw
