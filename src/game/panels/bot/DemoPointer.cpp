/*
 * Animates a drawn pointer and sends its hover and click events. The moves write only to the
 * caller's position variable, so the caller has to carry that position to the arrow. Ripple, Fade
 * and Click hold handles across frames, because objects can be destroyed while a routine waits.
 * UpdateHover and Click share the caller's pointer event data, and TopAt finds the object they
 * work on.
 */
#include "game/panels/bot/DemoPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw::demo {

using engine::Vec2;

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Two cubic halves that meet at 0.5. Ease(0.25) is 4 * 0.015625 = 0.0625, and Ease(0.75) has u =
// 0.5 and gives 1 - 0.125 / 2 = 0.9375. Times outside 0 to 1 are clamped, so a late frame cannot
// overshoot.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t < 0.5f) return 4 * t * t * t;
  const float u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

// From (0, 0) to (100, 0) with a limit of 50, the normal is (0, 1) and b is 12, so the control
// point is (50, 12). The curve itself passes through (50, 6), half that far out. A move of no
// length gets a zero normal instead of a division by zero.
Vec2 BendPoint(Vec2 from, Vec2 to, float limit) {
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec2 n = len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
  const float b = std::min(0.12f * len, limit);
  return {(from.x + to.x) / 2 + n.x * b, (from.y + to.y) / 2 + n.y * b};
}

Vec2 AimPoint(ui::RectTransform* rt) {
  const ScreenRectF r = ShowcaseDirector::ScreenRect(rt);
  return {r.x + r.width / 2 - 4, r.y + r.height / 2 + 4};
}

// The nested Lerps form a quadratic Bezier curve with `mid` as its control point. `pos` is a
// reference used across frames, so the caller's variable must outlive the routine. A `dur` of 0
// skips the loop, and with it the division, and jumps straight to the end.
engine::Routine BentMove(engine::World& world, Vec2& pos, Vec2 to, float dur, float bendLimit, bool settle) {
  const Vec2 from = pos;
  const Vec2 mid = BendPoint(from, to, bendLimit);
  for (float t = 0; t < dur; t += world.time().deltaTime) {
    const float e = Ease(t / dur);
    pos = Lerp(Lerp(from, mid, e), Lerp(mid, to, e), e);
    co_await engine::NextFrame();
  }
  // The loop stops before drawing t >= dur, so the exact end point is set here.
  pos = to;
  if (settle) co_await engine::NextFrame();
}

engine::Routine BentMoveWorld(engine::World& world, Vec2& pos, engine::Vec3 worldPoint, float dur, float bendLimit) {
  render::Camera* cam = render::Camera::Main(world);
  if (!cam) co_return;
  // The world point is projected once, at the start; the move does not follow a camera or object
  // that moves meanwhile.
  co_await BentMove(world, pos, cam->WorldToScreenPoint(worldPoint), dur, bendLimit, true);
}

engine::Routine Wiggle(engine::World& world, Vec2& pos, float dur) {
  const Vec2 c = pos;
  for (float t = 0; t < dur; t += world.time().deltaTime) {
    // Both sines start at 0, so the drift begins without a jump and stays within 5 pixels across
    // and 3 up or down. `pos` is left where the last step put it, not returned to the centre.
    pos = {c.x + 5 * std::sin(1.3f * t), c.y + 3 * std::sin(0.9f * t)};
    co_await engine::NextFrame();
  }
}

// Sizes scale with screen height. At 1440 pixels m is 70, giving a side of 14 that grows by 56; at
// 1080 it is 52.5, giving 10.5 and 42.
RippleLook ScreenRipple(float seconds, float squeeze, float screenHeight) {
  const float m = screenHeight * 70 / 1440;
  return {seconds, squeeze, 0.2f * m, 0.8f * m};
}

engine::Routine Ripple(engine::World& world, engine::Handle<ui::Image> ring, engine::Handle<ui::RectTransform> pointer,
                       Vec2 at, RippleLook look) {
  auto* img = ring.Get();
  auto* rt = img ? img->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt) co_return;
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = at;
  for (float t = 0; t < look.seconds; t += world.time().deltaTime) {
    const float u = t / look.seconds;
    const float side = look.minSide + std::clamp(u, 0.0f, 1.0f) * look.growth;
    // Looked up again after each wait, since the ring may have been destroyed in between.
    auto* i = ring.Get();
    if (!i) co_return;
    i->GetComponent<ui::RectTransform>()->sizeDelta = {side, side};
    i->color = {1, 0.85f, 0.45f, 0.9f * (1 - u)};
    if (auto* c = pointer.Get()) {
      const float k = t < look.squeeze ? 0.88f : 1.0f;
      c->gameObject().transform().localScale = {k, k, 1};
    }
    co_await engine::NextFrame();
  }
  if (auto* i = ring.Get()) i->color = {1, 1, 1, 0};
  if (auto* c = pointer.Get()) c->gameObject().transform().localScale = {1, 1, 1};
}

PointerCanvas BuildPointerCanvas(engine::World& world, std::string_view name, Vec2 at) {
  // No raycaster and no raycast target: the pointer never takes the events it sends.
  engine::GameObject* root = ui::CreateUiObject(world, std::string(name), nullptr);
  world.DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = 32767;
  canvas->UpdateRootRect();
  const float screenH = static_cast<float>(render::Screen::Of(world).height);
  PointerCanvas out;
  engine::GameObject* r = ui::CreateUiObject(world, "Ripple", root);
  auto* ri = r->AddComponent<ui::Image>();
  ri->sprite = TrophyDemoDirector::RingSprite();
  ri->raycastTarget = false;
  ri->color = {1, 0.85f, 0.45f, 0};
  out.ring = ri;
  engine::GameObject* c = ui::CreateUiObject(world, "Cursor", root);
  auto* ci = c->AddComponent<ui::Image>();
  ci->sprite = TrophyDemoDirector::ArrowSprite();
  ci->raycastTarget = false;
  auto* rt = c->GetComponent<ui::RectTransform>();
  // The arrow is 40 pixels high on a 1080-pixel screen and 28.8 wide, which keeps the 72 to 100
  // shape of its picture.
  const float h = screenH * 40 / 1080;
  rt->sizeDelta = {0.72f * h, h};
  // The pivot is the top left corner, where the tip is drawn, so the anchored position places the
  // tip. With the anchors at the lower left, that position counts in screen pixels.
  rt->pivot = {0, 1};
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = at;
  out.arrow = rt;
  render::Cursor::Of(world).SetSystemPointerHidden(world, true);
  return out;
}

engine::GameObject* TopAt(Vec2 at, ui::PointerEventData* ped) {
  ui::EventSystem* es = ui::EventSystem::Current();
  if (!es) return nullptr;
  if (ped) ped->position = at;
  for (const ui::RaycastResult& r : es->RaycastAll(at))
    if (auto* g = r.gameObject.Get()) return g;
  return nullptr;
}

// Exits are sent before enters, and objects in both the old and new chain get neither. Moving from
// one button to its neighbour in the same panel exits the first and enters the second, while the
// panel hears nothing.
void UpdateHover(Vec2 at, ui::PointerEventData& ped, std::vector<engine::Handle<engine::GameObject>>& hovered) {
  engine::GameObject* top = TopAt(at, &ped);
  std::vector<engine::Handle<engine::GameObject>> chain;
  for (engine::GameObject* g = top; g; g = g->parent()) chain.emplace_back(g);
  const auto in = [](const auto& list, engine::GameObject* g) {
    return std::any_of(list.begin(), list.end(), [g](const auto& h) { return h.Get() == g; });
  };
  for (const auto& h : hovered)
    if (auto* g = h.Get(); g && !in(chain, g))
      ui::ExecuteEvents::Execute<ui::IPointerExitHandler>(g, [&](ui::IPointerExitHandler& x) { x.OnPointerExit(ped); });
  for (const auto& h : chain)
    if (auto* g = h.Get(); g && !in(hovered, g))
      ui::ExecuteEvents::Execute<ui::IPointerEnterHandler>(g, [&](ui::IPointerEnterHandler& x) { x.OnPointerEnter(ped); });
  hovered = std::move(chain);
  ped.pointerEnter = top;
}

// The press goes to the first handler found from `top` upwards, and the release to that same
// object. The click starts again from `top`, so a parent may take it even if another object took
// the press.
engine::Routine Click(engine::GameObject* top, Vec2 at, const std::unique_ptr<ui::PointerEventData>& ped,
                      ui::InputButton button, double hold) {
  if (!top || !ped) co_return;
  const engine::Handle<engine::GameObject> target(top);
  ped->button = button;
  ped->position = ped->pressPosition = at;
  ped->clickCount = 1;
  engine::GameObject* down = ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerDownHandler>(
      top, [&](ui::IPointerDownHandler& h) { h.OnPointerDown(*ped); });
  const engine::Handle<engine::GameObject> pressed(down);
  ped->pointerPress = down ? down : ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(top);
  co_await engine::WaitSeconds(hold);
  // `ped` refers to the caller's own pointer, which may have been reset during the hold.
  if (!ped) co_return;
  if (auto* d = pressed.Get())
    ui::ExecuteEvents::Execute<ui::IPointerUpHandler>(d, [&](ui::IPointerUpHandler& h) { h.OnPointerUp(*ped); });
  if (auto* t = target.Get())
    ui::ExecuteEvents::ExecuteHierarchy<ui::IPointerClickHandler>(t, [&](ui::IPointerClickHandler& h) { h.OnPointerClick(*ped); });
  ped->button = ui::InputButton::Left;
  ped->pointerPress = nullptr;
}

engine::GameObject* OverlayCanvas(engine::World& world, std::string_view name, int sortingOrder,
                                  std::optional<float> match) {
  engine::GameObject* root = ui::CreateUiObject(world, std::string(name), nullptr);
  world.DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  if (match) {
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = *match;
  }
  canvas->UpdateRootRect();
  return root;
}

// If the image disappears, the routine still runs its full time, so whatever awaits it keeps its
// timing. A `dur` of 0 sets the final alpha at once.
engine::Routine Fade(engine::World& world, engine::Handle<ui::Image> image, float from, float to, float dur) {
  for (float t = 0; t < dur; t += world.time().deltaTime) {
    if (auto* f = image.Get()) f->color = {0, 0, 0, from + std::clamp(t / dur, 0.0f, 1.0f) * (to - from)};
    co_await engine::NextFrame();
  }
  if (auto* f = image.Get()) f->color = {0, 0, 0, to};
}

}  // namespace tdw::demo
