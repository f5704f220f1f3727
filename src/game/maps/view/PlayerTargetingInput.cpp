/*
 * Turns the mouse into target selection for the local player. TickPointer runs the hover, click
 * and wheel steps in that order; candidates pass PlayerTargeting's Usable test, and click and
 * wheel hand their choice back through SelectTarget, so the selection itself is not kept here.
 * Hover and click share the physics lookup under the pointer, while the wheel works from a
 * distance-sorted list rebuilt for each turn. What stays here is the cursor last set and the click
 * from which a double click is measured.
 */
#include "game/maps/view/PlayerTargetingInput.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/TargetableEntity.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Input.h"
#include "ui/UiPointer.h"

namespace tdw {

void PlayerTargetingInput::Awake() { targeting_ = GetComponent<PlayerTargeting>(); }

// Looks the component up again whenever the handle is empty, so a call may come before Awake;
// callers still have to handle null.
PlayerTargeting* PlayerTargetingInput::Targeting() {
  if (!targeting_) targeting_ = GetComponent<PlayerTargeting>();
  return targeting_.Get();
}

TargetableEntity* PlayerTargetingInput::GetTargetUnderMouse() {
  PlayerTargeting* targeting = Targeting();
  render::Camera* cam = render::Camera::Main(world());
  if (!cam || !targeting) return nullptr;
  const engine::Vec3 w = cam->ScreenToWorldPoint(render::Input::Of(world()).mousePosition());
  // Only the one collider returned here counts: if its target is not usable, nothing else under
  // the pointer is tried.
  physics::Collider2D* hit = physics::PhysicsScene::Of(world()).OverlapPoint({w.x, w.y}, targeting->targetLayerMask);
  auto* target = hit ? hit->GetComponentInParent<TargetableEntity>() : nullptr;
  return targeting->Usable(target) ? target : nullptr;
}

// The result refers to a member list that the next call overwrites, and it holds raw pointers, so
// use it at once and do not keep it.
const std::vector<TargetableEntity*>& PlayerTargetingInput::GetVisibleTargetsSortedByDistance() {
  candidates_.clear();
  PlayerTargeting* targeting = Targeting();
  render::Camera* cam = render::Camera::Main(world());
  if (!cam || !targeting) return candidates_;
  const render::Rect view = cam->pixelRect();
  const engine::Vec3 own = transform().position();
  for (TargetableEntity* t : TargetableEntity::All(world())) {
    if (!targeting->Usable(t)) continue;
    const engine::Vec2 s = cam->WorldToScreenPoint(t->transform().position());
    // Position as a fraction of the view: with view.x 100 and width 800, a screen x of 500 gives
    // 0.5. An empty view gives -1, which the range test rejects without dividing by zero.
    const float vx = view.width > 0 ? (s.x - view.x) / view.width : -1;
    const float vy = view.height > 0 ? (s.y - view.y) / view.height : -1;
    if (vx < 0 || vx > 1 || vy < 0 || vy > 1) continue;
    candidates_.push_back(t);
  }
  // Squared distance in the plane sorts the same as distance and needs no root; z is left out.
  auto dist = [&](const TargetableEntity* t) {
    const engine::Vec3 p = t->transform().position();
    return (engine::Vec2{p.x, p.y} - engine::Vec2{own.x, own.y}).SqrMagnitude();
  };
  // Targets at equal distance keep the order in which All listed them.
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [&](const TargetableEntity* a, const TargetableEntity* b) { return dist(a) < dist(b); });
  return candidates_;
}

void PlayerTargetingInput::SetNormalCursor() {
  if (activeCursor == normalCursor) return;
  activeCursor = normalCursor;
  ++cursorChanges;
  render::Cursor::Of(world()).Set(world(), activeCursor, cursorHotspot);
}

void PlayerTargetingInput::SetTargetCursor() {
  if (targetCursor.empty()) {
    SetNormalCursor();
    return;
  }
  if (activeCursor == targetCursor) return;
  activeCursor = targetCursor;
  ++cursorChanges;
  render::Cursor::Of(world()).Set(world(), activeCursor, cursorHotspot);
}

// --- per frame ---

void PlayerTargetingInput::OnLocalPlayerStarted() {
  // Forgetting the last cursor keeps SetNormalCursor from returning early when the normal picture
  // was already the active one.
  activeCursor.clear();
  SetNormalCursor();
}

void PlayerTargetingInput::TickPointer() {
  UpdateHover();
  HandleClickSelection();
  HandleWheelCycling();
}

void PlayerTargetingInput::UpdateHover() {
  TargetableEntity* under = GetTargetUnderMouse();
  hoverTarget = under;
  if (under) SetTargetCursor();
  else SetNormalCursor();
}

void PlayerTargetingInput::HandleClickSelection() {
  if (!render::Input::Of(world()).GetMouseButtonDown(0) || ui::UiPointer::IsOverUI()) return;
  PlayerTargeting* targeting = Targeting();
  TargetableEntity* t = targeting ? GetTargetUnderMouse() : nullptr;
  // A click that hits no usable target also breaks a started double click.
  if (!t) {
    lastClickedTarget = nullptr;
    return;
  }
  const double now = world().time().time;
  if (t != lastClickedTarget.Get()) {
    lastClickedTarget = t;
    lastClickTime = now;
    targeting->SelectTarget(t);
    return;
  }
  // Measured before lastClickTime is overwritten. With the default window of 0.35, clicks at 10.0
  // and 10.3 on one target make a double click.
  const double since = now - lastClickTime;
  lastClickedTarget = t;
  lastClickTime = now;
  targeting->SelectTarget(t);
  if (since <= doubleClickWindow) {
    ViewEvent<TargetDoubleClicked>::Raise(world(), {&t->gameObject()});
    // Cleared so that a quick third click starts a new pair instead of raising the event again.
    lastClickedTarget = nullptr;
  }
}

void PlayerTargetingInput::HandleWheelCycling() {
  if (!scrollTargetCycleEnabled) return;
  const float wheel = render::Input::Of(world()).mouseScrollDelta().y;
  if (wheel == 0 || ui::UiPointer::IsOverUI()) return;
  PlayerTargeting* targeting = Targeting();
  if (!targeting) return;
  const std::vector<TargetableEntity*>& list = GetVisibleTargetsSortedByDistance();
  if (list.empty()) return;
  const bool up = wheel > 0;
  auto at = std::find(list.begin(), list.end(), targeting->CurrentTarget());
  // With no current target in the list, scrolling up starts at the nearest and scrolling down at
  // the farthest.
  if (at == list.end()) {
    targeting->SelectTarget(up ? list.front() : list.back());
    return;
  }
  const size_t i = static_cast<size_t>(at - list.begin()), n = list.size();
  // Wraps at both ends. Adding n keeps the unsigned index from going below zero: with n = 3, down
  // from 0 gives (0 + 3 - 1) % 3 = 2, and up from 2 gives 0.
  targeting->SelectTarget(list[up ? (i + 1) % n : (i + n - 1) % n]);
}

}  // namespace tdw
