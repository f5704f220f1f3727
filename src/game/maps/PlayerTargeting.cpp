/*
 * Holds the local player's selected target and tells the views when it changes. SelectTarget and
 * ClearTarget change the selection and raise its events, while Usable answers whether a target may
 * be chosen. Each frame Update first drops a target that is destroyed, smoked or too far, then
 * runs the pointer, so the pointer works on a selection already checked.
 */
#include "game/maps/PlayerTargeting.h"

#include <algorithm>

#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/maps/ShipInvisibility.h"
#include "game/maps/TargetableEntity.h"

namespace tdw {

float LocalVisibleDistanceSource::In(engine::World& world) {
  auto* s = world.FindService<LocalVisibleDistanceSource>();
  // Both the missing service and a service without a function fall back to the base distance.
  return s && s->get ? s->get(world) : BaseDistance;
}

// --- selection ---

TargetableEntity* PlayerTargeting::CurrentTarget() const {
  engine::GameObject* t = currentTarget.Get();
  return t && !t->Destroyed() ? t->GetComponent<TargetableEntity>() : nullptr;
}

// Does not test Usable itself, so callers ask first. Null drops the old target but, unlike
// ClearTarget, raises no TargetSelectionCleared.
void PlayerTargeting::SelectTarget(TargetableEntity* target) {
  // Runs before currentTarget is overwritten, since CurrentTarget reads it. Selecting the same
  // target again skips the deselect but still raises TargetSelected.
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
  // Raised even when nothing was selected, so listeners must accept repeats.
  ViewEvent<TargetSelectionCleared>::Raise(world(), {});
}

float PlayerTargeting::VisibleDistance() const { return LocalVisibleDistanceSource::In(world()); }

bool PlayerTargeting::IsInTargetDistance(engine::Vec3 position) const {
  const engine::Vec3 own = transform().position();
  // The shorter limit wins: with the default 35 and the base sight of 10, targets count up to 10.
  // Height is left out of the distance.
  const float limit = std::min(maxTargetDistance, VisibleDistance());
  return (engine::Vec2{position.x, position.y} - engine::Vec2{own.x, own.y}).Magnitude() <= limit;
}

bool PlayerTargeting::IsTargetInRange(const engine::GameObject* target) const {
  return target && !target->Destroyed() && IsInTargetDistance(target->transform().position());
}

bool PlayerTargeting::IsInvisible(const engine::GameObject& ship) {
  return ShipInvisibility::Of(ship);
}

bool PlayerTargeting::Usable(const TargetableEntity* t) const {
  if (!t || !t->enabled() || IsInvisible(t->gameObject())) return false;
  return t->IsValidTargetFor(&gameObject()) && IsInTargetDistance(t->transform().position());
}

// --- per frame ---

// The object's lookups are kept, so asking every frame walks its components once.
TargetPointer* PlayerTargeting::Pointer() { return GetComponent<TargetPointer>(); }

void PlayerTargeting::OnStartLocalPlayer() {
  if (auto* pointer = Pointer()) pointer->OnLocalPlayerStarted();
}

void PlayerTargeting::Update() {
  // The target pointer is the local player's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!isLocalPlayer()) return;
  ApplyDeselectRules();
  if (auto* pointer = Pointer()) pointer->TickPointer();
}

void PlayerTargeting::ApplyDeselectRules() {
  engine::GameObject* t = currentTarget.Get();
  if (!t) return;
  // Destroyed is tested first, so the smoke test and the position below are not asked of a
  // destroyed object.
  if (t->Destroyed() || SmokeCloudHolder::IsSmoked(t)) {
    ClearTarget();
    return;
  }
  const engine::Vec3 p = t->transform().position(), own = transform().position();
  // The margin stops a target at the edge of sight from flickering: at sight 10 it is usable up to
  // 10 and dropped only beyond 10.5. maxTargetDistance plays no part here, so with a longer sight
  // a selected target may stay beyond it.
  if ((engine::Vec2{p.x, p.y} - engine::Vec2{own.x, own.y}).Magnitude() > VisibleDistance() + VisionDeselectMargin)
    ClearTarget();
}

}  // namespace tdw
