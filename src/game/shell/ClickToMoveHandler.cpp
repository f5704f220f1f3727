/*
 * Turns the local player's mouse clicks and typed coordinates into move requests for the ship. A
 * click runs from Update through HandleClick, which checks the player's state, to
 * HandleWorldClick, which finds the point in the world and what lies under it. Typed coordinates
 * enter at TryMoveToWorld, which checks the state itself and reports the outcome. Both routes
 * refuse land and end in MoveTo, which shows the marker and sends the request.
 */
#include "game/shell/ClickToMoveHandler.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/ClickSnapSystem.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/loadout/PlayerRepairmanJohnOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/shell/InputBlocker.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "ui/UiPointer.h"

namespace tdw {

void ClickToMoveHandler::Awake() {
  // A handle already set is kept; only empty ones are looked up on this object.
  if (!shipMovement) shipMovement = GetComponent<ShipMovement>();
  if (!snapSystem) snapSystem = GetComponent<ClickSnapSystem>();
  if (!targeting) targeting = GetComponent<PlayerTargeting>();
}

ShipMovement* ClickToMoveHandler::Mover() const { return shipMovement.Get(); }

void ClickToMoveHandler::OnStartLocalPlayer() {
  if (auto* mover = Mover()) mover->acceptPlayerInput = false;
}

void ClickToMoveHandler::Update() {
  // Clicks are a client's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (localPlayerOnly && !isLocalPlayer()) return;
  if (!isClient()) return;
  render::Input& input = render::Input::Of(world());
  static_assert(SailsWithButton(0) && SailsWithButton(1));
  const bool left = input.GetMouseButtonDown(0), right = input.GetMouseButtonDown(1);
  // When both buttons go down in the same frame, the click counts as a left click.
  if (left || right) HandleClick(right && !left);
}

bool ClickToMoveHandler::CanMoveNow() const {
  const engine::GameObject& me = gameObject();
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && stats->isDead) return false;
  if (auto* freeze = GetComponent<PlayerFreezeEffectOnline>(); freeze && freeze->IsFrozen()) return false;
  if (auto* dizzy = GetComponent<PlayerDizzyEffectOnline>(); dizzy && dizzy->IsDizzy()) return false;
  if (SmokeBomb::IsSmoked(&me)) return false;
  // This check comes last, so Repairman John lifts only the block from repairing; a ship that is
  // also frozen or dizzy has already been refused above.
  if (auto* repair = GetComponent<PlayerRepairOnline>(); repair && repair->isRepairing) {
    auto* buffs = GetComponent<PlayerTimedBuffOnline>();
    auto* john = GetComponent<PlayerRepairmanJohnOnline>();
    return (buffs && buffs->HasRepairmanJohn()) || (john && john->johnRepairActive);
  }
  return true;
}

CoordMoveResult ClickToMoveHandler::TryMoveToWorld(engine::Vec2 destination) {
  ShipMovement* mover = Mover();
  // State is checked before land, so a dead player who types a land coordinate gets CannotMove,
  // not Land.
  if (!mover || !CanMoveNow()) return CoordMoveResult::CannotMove;
  const engine::Vec3 d{destination.x, destination.y, 0};
  if (mover->IsClickBlockedByLand(d)) return CoordMoveResult::Land;
  MoveTo(d);
  return CoordMoveResult::Moved;
}

void ClickToMoveHandler::HandleClick(bool rightClick) {
  if (InputBlocker::IsTypingIn(world()) || !CanMoveNow() || ui::UiPointer::IsOverUI()) return;
  HandleWorldClick(rightClick);
}

void ClickToMoveHandler::HandleWorldClick(bool rightClick) {
  render::Camera* cam = render::Camera::Main(world());
  ShipMovement* mover = Mover();
  if (!cam || !mover) return;
  engine::Vec3 w = cam->ScreenToWorldPoint(render::Input::Of(world()).mousePosition());
  // The sea lies in the z = 0 plane, so the depth that comes from the camera is dropped.
  w.z = 0;
  if (auto* t = targeting.Get()) {
    for (physics::Collider2D* hit : physics::PhysicsScene::Of(world()).OverlapPointAll({w.x, w.y}, t->targetLayerMask)) {
      bool ownShip = false;
      // The collider may sit on a child object, so the walk goes up the parents to see whether it
      // belongs to this ship. Own colliders are skipped; otherwise a click close to the ship would
      // count as a click on a target.
      for (const engine::GameObject* o = &hit->gameObject(); o && !ownShip; o = o->parent()) ownShip = o == &gameObject();
      if (ownShip) continue;
      // A left click on a target is a selection; a right click sails to another player's ship only.
      if (!rightClick) return;
      // The first collider that is not the own ship decides. With a right click, one without
      // player stats in its parents ends the click, and one with them lets the ship sail to the
      // clicked point.
      if (!hit->GetComponentInParent<PlayerStatsOnline>()) return;
      break;
    }
  }
  if (mover->IsClickBlockedByLand(w)) return;
  MoveTo(w);
}

void ClickToMoveHandler::MoveTo(engine::Vec3 w) {
  auto* input = GetComponent<ShipMovementInput>();
  if (!input) return;
  engine::Vec3 marker = w;
  if (IsoSeaGrid::Enabled(world())) {
    // Only the marker moves to the grid node. The event and the request below carry the clicked
    // point unchanged.
    const engine::Vec2 node = IsoSeaGrid::Snap({w.x, w.y});
    marker = {node.x, node.y, 0};
  }
  input->SpawnClickMarker(marker);
  input->OnLocalMoveRequested.Raise(w);
  input->RequestMoveFromClient(w);
}

}  // namespace tdw
