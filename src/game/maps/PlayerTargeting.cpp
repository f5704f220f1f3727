#include "game/maps/PlayerTargeting.h"

#include <algorithm>

#include "engine/World.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/npc/TargetableEntity.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Input.h"
#include "ui/UiPointer.h"

namespace tdw {

float LocalVisibleDistanceSource::In(engine::World& world) {
  auto* s = world.FindService<LocalVisibleDistanceSource>();
  return s && s->get ? s->get(world) : BaseDistance;
}

// --- selection ---

TargetableEntity* PlayerTargeting::CurrentTarget() const {
  engine::GameObject* t = currentTarget.Get();
  return t && !t->Destroyed() ? t->GetComponent<TargetableEntity>() : nullptr;
}

void PlayerTargeting::SelectTarget(TargetableEntity* target) {
  if (auto* old = CurrentTarget(); old && old != target) {
    old->HideSelection();
    ViewEvent<TargetDeselected>::Raise(world(), {&old->gameObject()});
  }
  currentTarget = target ? &target->gameObject() : nullptr;
  if (target) {
    target->ShowSelection();
    ViewEvent<TargetSelected>::Raise(world(), {&target->gameObject()});
  }
}

void PlayerTargeting::ClearTarget() {
  if (auto* old = CurrentTarget()) {
    old->HideSelection();
    ViewEvent<TargetDeselected>::Raise(world(), {&old->gameObject()});
  }
  currentTarget = nullptr;
  ViewEvent<TargetSelectionCleared>::Raise(world(), {});
}

float PlayerTargeting::VisibleDistance() const { return LocalVisibleDistanceSource::In(world()); }

bool PlayerTargeting::IsInTargetDistance(engine::Vec3 position) const {
  const engine::Vec3 own = transform().position();
  const float limit = std::min(maxTargetDistance, VisibleDistance());
  return (engine::Vec2{position.x, position.y} - engine::Vec2{own.x, own.y}).Magnitude() <= limit;
}

bool PlayerTargeting::IsTargetInRange(const engine::GameObject* target) const {
  return target && !target->Destroyed() && IsInTargetDistance(target->transform().position());
}

bool PlayerTargeting::IsInvisible(const engine::GameObject& ship) {
  auto* items = ship.GetComponent<PlayerItemInventoryOnline>();
  return items && items->invisibleActive;
}

bool PlayerTargeting::Usable(const TargetableEntity* t) const {
  if (!t || !t->enabled() || IsInvisible(t->gameObject())) return false;
  return t->IsValidTargetFor(&gameObject()) && IsInTargetDistance(t->transform().position());
}

TargetableEntity* PlayerTargeting::GetTargetUnderMouse() {
  render::Camera* cam = render::Camera::Main(world());
  if (!cam) return nullptr;
  const engine::Vec3 w = cam->ScreenToWorldPoint(render::Input::Of(world()).mousePosition());
  physics::Collider2D* hit = physics::PhysicsScene::Of(world()).OverlapPoint({w.x, w.y}, targetLayerMask);
  auto* target = hit ? hit->GetComponentInParent<TargetableEntity>() : nullptr;
  return Usable(target) ? target : nullptr;
}

const std::vector<TargetableEntity*>& PlayerTargeting::GetVisibleTargetsSortedByDistance() {
  candidates_.clear();
  render::Camera* cam = render::Camera::Main(world());
  if (!cam) return candidates_;
  const render::Rect view = cam->pixelRect();
  const engine::Vec3 own = transform().position();
  for (TargetableEntity* t : TargetableEntity::All(world())) {
    if (!Usable(t)) continue;
    const engine::Vec2 s = cam->WorldToScreenPoint(t->transform().position());
    const float vx = view.width > 0 ? (s.x - view.x) / view.width : -1;
    const float vy = view.height > 0 ? (s.y - view.y) / view.height : -1;
    if (vx < 0 || vx > 1 || vy < 0 || vy > 1) continue;
    candidates_.push_back(t);
  }
  auto dist = [&](const TargetableEntity* t) {
    const engine::Vec3 p = t->transform().position();
    return (engine::Vec2{p.x, p.y} - engine::Vec2{own.x, own.y}).SqrMagnitude();
  };
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [&](const TargetableEntity* a, const TargetableEntity* b) { return dist(a) < dist(b); });
  return candidates_;
}

void PlayerTargeting::SetNormalCursor() {
  if (activeCursor == normalCursor) return;
  activeCursor = normalCursor;
  ++cursorChanges;
  render::Cursor::Of(world()).Set(world(), activeCursor, cursorHotspot);
}

void PlayerTargeting::SetTargetCursor() {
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

void PlayerTargeting::OnStartLocalPlayer() {
  activeCursor.clear();
  SetNormalCursor();
}

void PlayerTargeting::Update() {
  if (!isLocalPlayer()) return;
  ApplyDeselectRules();
  UpdateHover();
  HandleClickSelection();
  HandleWheelCycling();
}

void PlayerTargeting::ApplyDeselectRules() {
  engine::GameObject* t = currentTarget.Get();
  if (!t) return;
  if (t->Destroyed() || SmokeBomb::IsSmoked(t)) {
    ClearTarget();
    return;
  }
  const engine::Vec3 p = t->transform().position(), own = transform().position();
  if ((engine::Vec2{p.x, p.y} - engine::Vec2{own.x, own.y}).Magnitude() > VisibleDistance() + VisionDeselectMargin)
    ClearTarget();
}

void PlayerTargeting::UpdateHover() {
  TargetableEntity* under = GetTargetUnderMouse();
  hoverTarget = under;
  if (under) SetTargetCursor();
  else SetNormalCursor();
}

void PlayerTargeting::HandleClickSelection() {
  if (!render::Input::Of(world()).GetMouseButtonDown(0) || ui::UiPointer::IsOverUI()) return;
  TargetableEntity* t = GetTargetUnderMouse();
  if (!t) {
    lastClickedTarget = nullptr;
    return;
  }
  const double now = world().time().time;
  if (t != lastClickedTarget.Get()) {
    lastClickedTarget = t;
    lastClickTime = now;
    SelectTarget(t);
    return;
  }
  const double since = now - lastClickTime;
  lastClickedTarget = t;
  lastClickTime = now;
  SelectTarget(t);
  if (since <= doubleClickWindow) {
    ViewEvent<TargetDoubleClicked>::Raise(world(), {&t->gameObject()});
    lastClickedTarget = nullptr;
  }
}

void PlayerTargeting::HandleWheelCycling() {
  if (!scrollTargetCycleEnabled) return;
  const float wheel = render::Input::Of(world()).mouseScrollDelta().y;
  if (wheel == 0 || ui::UiPointer::IsOverUI()) return;
  const std::vector<TargetableEntity*>& list = GetVisibleTargetsSortedByDistance();
  if (list.empty()) return;
  const bool up = wheel > 0;
  auto at = std::find(list.begin(), list.end(), CurrentTarget());
  if (at == list.end()) {
    SelectTarget(up ? list.front() : list.back());
    return;
  }
  const size_t i = static_cast<size_t>(at - list.begin()), n = list.size();
  SelectTarget(list[up ? (i + 1) % n : (i + n - 1) % n]);
}

}  // namespace tdw
