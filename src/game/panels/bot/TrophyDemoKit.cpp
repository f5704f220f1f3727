// The trophy film's drawn pointer: the showcase's pointer with a right button, drags through
// the event system (begin, drag, drop, end) and the trophy hover panel kept beside the drawn
// pointer instead of the real one. The pointer canvas holds no raycast target and has no
// scaling, so its units are pixels and the events never land on it.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/DemoPointer.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/bot/TrophyDemoDirector.h"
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

using engine::Vec2;

// The header only forward-declares ui::PointerEventData, so the destructor of the unique_ptr that
// owns one has to be defined here, where the type is complete.
TrophyDemoDirector::~TrophyDemoDirector() = default;

Vec2 TrophyDemoDirector::BendPoint(Vec2 from, Vec2 to) { return demo::BendPoint(from, to, BendLimit); }

// Does nothing until BuildCursor has set the arrow. The hover update comes before the tooltip
// step, so a panel that is still fading in or has just moved is placed for this frame's pointer
// position.
void TrophyDemoDirector::LateUpdate() {
  if (auto* rt = cursorRt.Get()) {
    // Windows that open by themselves after a login (the monthly login window, the invite
    // prompt) would cover the room the film is about.
    if (LoginBonusPanelUI::ShownIn(world())) BotPanelSteps::HideLoginBonus();
    if (auto* invite = world().GetSingleton<InvitePanelUI>(); invite && invite->IsOpen()) invite->Close();
    rt->anchoredPosition = cursorPos;
    UpdateHover();
    KeepTooltipAtCursor();
  }
}

void TrophyDemoDirector::BuildCursor() {
  const demo::PointerCanvas canvas = demo::BuildPointerCanvas(world(), "[DemoCursor]", cursorPos);
  cursorRt = canvas.arrow;
  ripple = canvas.ring;
}

engine::GameObject* TrophyDemoDirector::TopUnderCursor() { return demo::TopAt(cursorPos, ped.get()); }

void TrophyDemoDirector::UpdateHover() {
  // During a drag the hover list stays as it was when the drag began; ReHoverSoon empties it
  // afterwards.
  if (dragging || !ped) return;
  demo::UpdateHover(cursorPos, *ped, hovered);
}

void TrophyDemoDirector::KeepTooltipAtCursor() {
  auto* panel = world().GetSingleton<TrophyInfoPanelUI>();
  if (!panel) return;
  auto* group = panel->canvasGroup.Get();
  auto* rect = panel->panelRect.Get();
  // A panel less than half faded in counts as hidden and is left where it is.
  if (!group || !rect || group->alpha < 0.5f) return;
  auto* canvas = rect->gameObject().GetComponentInParent<ui::Canvas>();
  if (!canvas) return;
  auto* canvasRect = canvas->GetComponent<ui::RectTransform>();
  if (!canvasRect) return;
  render::Camera* cam = canvas->renderMode == ui::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera.Get();
  const auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, cursorPos, cam);
  if (!local) return;
  // The rect's size leaves out the panel's own scale, which ScaleUp may have raised: a panel 300
  // wide at scale 1.5 needs 450 units of room.
  const float k = rect->gameObject().transform().localScale.x;
  const Vec2 size{rect->rect().width * k, rect->rect().height * k};
  const render::Rect area = canvasRect->rect();
  // The panel's own placement rule: right of and above the pointer where it fits, else the
  // other side, always inside the canvas.
  const auto place = TrophyInfoPanelUI::Place(*local, panel->cursorOffset, size, area.min(), area.max());
  rect->pivot = place.pivot;
  rect->anchoredPosition = place.position;
}

engine::Routine TrophyDemoDirector::MoveCursorTo(Vec2 to, float dur) {
  co_await demo::BentMove(world(), cursorPos, to, dur, BendLimit, true);
}

engine::Routine TrophyDemoDirector::MoveCursorTo(ui::RectTransform* rt, float dur) {
  if (!rt) co_return;
  // The aim point is read once, before the move starts, so a control that shifts meanwhile is not
  // followed.
  co_await MoveCursorTo(demo::AimPoint(rt), dur);
}

engine::Routine TrophyDemoDirector::MoveCursorWorld(engine::Vec3 worldPoint, float dur) {
  co_await demo::BentMoveWorld(world(), cursorPos, worldPoint, dur, BendLimit);
}

engine::Routine TrophyDemoDirector::Wiggle(float dur) { co_await demo::Wiggle(world(), cursorPos, dur); }

engine::Routine TrophyDemoDirector::ClickRipple() {
  const float screenH = static_cast<float>(render::Screen::Of(world()).height);
  co_await demo::Ripple(world(), ripple, cursorRt, cursorPos, demo::ScreenRipple(RippleSeconds, SqueezeSeconds, screenH));
}

engine::Routine TrophyDemoDirector::Click(int button) {
  // The target is picked before the ripple starts. The ripple runs as its own routine beside the
  // press, and any button value other than 1 presses the left button.
  engine::GameObject* top = TopUnderCursor();
  StartRoutine(ClickRipple());
  co_await demo::Click(top, cursorPos, ped, button == 1 ? ui::InputButton::Right : ui::InputButton::Left, ClickHold);
}

// Sends one whole drag from the current pointer position to the centre of `to`: begin, a drag
// event per frame, drop, end. `to` is measured once and `dragging` holds the hover still
// throughout.
engine::Routine TrophyDemoDirector::Drag(engine::GameObject* source, ui::RectTransform* to, float dur) {
  if (!source || !to || !ped) co_return;
  ped->button = ui::InputButton::Left;
  ped->position = ped->pressPosition = cursorPos;
  engine::GameObject* found = ui::ExecuteEvents::GetEventHandler<ui::IBeginDragHandler>(source);
  // The drag spans many frames and the dragged object may be destroyed in one of them; with a
  // handle, `send` then simply does nothing.
  const engine::Handle<engine::GameObject> handler(found ? found : source);
  const auto send = [this, &handler](auto tag) {
    using H = typename decltype(tag)::type;
    if (auto* h = handler.Get()) ui::ExecuteEvents::Execute<H>(h, [&](H& x) {
        if constexpr (std::is_same_v<H, ui::IBeginDragHandler>) x.OnBeginDrag(*ped);
        else if constexpr (std::is_same_v<H, ui::IDragHandler>) x.OnDrag(*ped);
        else x.OnEndDrag(*ped);
      });
  };
  StartRoutine(ClickRipple());
  dragging = true;
  ped->pointerDrag = handler.Get();
  ped->dragging = true;
  send(std::type_identity<ui::IBeginDragHandler>{});
  const Vec2 from = cursorPos;
  const ScreenRectF r = ShowcaseDirector::ScreenRect(to);
  const Vec2 target{r.x + r.width / 2, r.y + r.height / 2};
  // The last pass lands exactly on the target whatever the frame times: with dur 1 and frames of
  // 0.4 s, t runs 0, 0.4, 0.8, 1.2, and 1.2 uses the target itself. A dur of 0 ends on the first
  // pass, before t / dur is ever computed.
  for (float t = 0;; t += world().time().deltaTime) {
    const bool last = t >= dur;
    const Vec2 p = last ? target : demo::Lerp(from, target, ShowcaseDirector::Ease(std::clamp(t / dur, 0.0f, 1.0f)));
    cursorPos = p;
    ped->position = p;
    send(std::type_identity<ui::IDragHandler>{});
    // The wait comes before the exit test, so the pointer is drawn at the target for a frame
    // before the drop. `ped` is tested again because it may be gone after the wait.
    co_await engine::NextFrame();
    if (last || !ped) break;
  }
  if (ped) {
    // The drop goes to whatever lies under the pointer, or its nearest parent that takes drops,
    // and not to `to` directly. It precedes the end event and the clearing of pointerDrag, so the
    // receiver can still read what was dragged.
    if (engine::GameObject* top = TopUnderCursor())
      ui::ExecuteEvents::ExecuteHierarchy<ui::IDropHandler>(top, [&](ui::IDropHandler& x) { x.OnDrop(*ped); });
    send(std::type_identity<ui::IEndDragHandler>{});
    ped->pointerDrag = nullptr;
    ped->dragging = false;
  }
  dragging = false;
  StartRoutine(ReHoverSoon());
  StartRoutine(ClickRipple());
}

engine::Routine TrophyDemoDirector::ReHoverSoon() {
  // The delay gives the control time to change after a drop. Sending the exits and emptying the
  // list then lets the next hover update start afresh on what is under the pointer.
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
  // Local scales multiply down the tree, so 1.2 inside 1.2 would show as 1.44. The element is left
  // alone if it or one of its parents was already enlarged.
  for (engine::GameObject* g = &t->gameObject(); g; g = g->parent())
    if (auto* r = g->GetComponent<ui::RectTransform>(); r && std::any_of(scaled.begin(), scaled.end(), [r](const auto& h) {
          return h.Get() == r;
        }))
      return;
  t->gameObject().transform().localScale = {s, s, s};
  scaled.emplace_back(t);
}

}  // namespace tdw
