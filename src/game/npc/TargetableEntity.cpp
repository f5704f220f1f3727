/*
 * Keeps one list per world of the enabled targetable entities and decides whether a given one may
 * be targeted. OnEnable and OnDisable maintain the list, so the reference All returns changes as
 * entities come and go.
 */
#include "game/npc/TargetableEntity.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/SmokeBomb.h"
#include "physics/LayerMask.h"

namespace tdw {

TDW_PHYSICS_LAYER(9, "Targetable");

namespace {
struct TargetableList {
  std::vector<TargetableEntity*> all;
};
}  // namespace

const std::vector<TargetableEntity*>& TargetableEntity::All(engine::World& world) {
  return world.Service<TargetableList>().all;
}

void TargetableEntity::OnEnable() {
  auto& all = world().Service<TargetableList>().all;
  // The search keeps a repeated enable from listing the entity twice.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void TargetableEntity::OnDisable() {
  auto& all = world().Service<TargetableList>().all;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool TargetableEntity::IsValidTargetFor(const engine::GameObject* requester) const {
  if (!canBeTargeted || SmokeBomb::IsSmoked(&gameObject())) return false;
  // A null requester skips the self test; otherwise an object cannot target itself.
  return !requester || requester != &gameObject();
}

void TargetableEntity::ShowSelection() {
  selectionShown = true;
  if (auto* circle = selectionCircle.Get()) circle->SetActive(true);
}

void TargetableEntity::HideSelection() {
  selectionShown = false;
  if (auto* circle = selectionCircle.Get()) circle->SetActive(false);
}

}  // namespace tdw
