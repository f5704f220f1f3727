/*
 * Keeps a list of enabled markers per world and switches the circle under a selected object.
 * Enabling adds a marker and disabling takes it out; selecting and deselecting also raise an event
 * with the object's network id.
 */
#include "game/maps/TargetableEntity.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkIdentity.h"
#include "physics/LayerMask.h"

namespace tdw {

TDW_PHYSICS_LAYER(9, "Targetable");

namespace {
struct TargetableList {
  std::vector<TargetableEntity*> all;
};
}  // namespace

// This is the live list: enabling or disabling a marker while walking it can invalidate the
// iterators.
const std::vector<TargetableEntity*>& TargetableEntity::All(engine::World& world) {
  return world.Service<TargetableList>().all;
}

// An object without a network identity gives 0, and the ring events then carry that 0.
static uint32_t NetIdOf(const engine::Component& c) {
  auto* id = c.GetComponent<net::NetworkIdentity>();
  return id ? id->netId() : 0;
}

// Hides the circle without raising EnemyRingReshown, which only HideSelection does.
void TargetableEntity::Awake() { HideSelectionCircle(); }

void TargetableEntity::OnEnable() {
  auto& all = world().Service<TargetableList>().all;
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void TargetableEntity::OnDisable() {
  auto& all = world().Service<TargetableList>().all;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool TargetableEntity::IsValidTargetFor(const engine::GameObject* requester) const {
  if (!canBeTargeted || SmokeCloudHolder::IsSmoked(&gameObject())) return false;
  return !requester || requester != &gameObject();
}

void TargetableEntity::HideSelectionCircle() {
  selectionShown = false;
  if (auto* circle = selectionCircle.Get()) circle->SetActive(false);
}

void TargetableEntity::ShowSelection() {
  selectionShown = true;
  if (auto* circle = selectionCircle.Get()) circle->SetActive(true);
  ViewEvent<EnemyRingHidden>::Raise(world(), {NetIdOf(*this)});
}

void TargetableEntity::HideSelection() {
  HideSelectionCircle();
  ViewEvent<EnemyRingReshown>::Raise(world(), {NetIdOf(*this)});
}

}  // namespace tdw
