/*
 * Carries a click from the mouse to the server's move command. Update calls HandleClick only for
 * the owning client; a click that passes the input, target and land checks shows the marker,
 * raises OnLocalMoveRequested and goes to SendMoveCommand, which RequestMoveFromClient also uses.
 * There a token bucket decides whether it goes on, the command gets its number, and a local route
 * is tried from rest and then from a turn node, so the prediction has its route under the same
 * number before CmdMoveToWorld is called. The route lists are scratch space, overwritten by later
 * attempts.
 */
#include "game/maps/view/ShipMovementInput.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/view/ClickMarker.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "ui/UiPointer.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {
// std::clamp lets a NaN through, so LocalRouteAllowed uses this to turn such points away before
// they reach the lattice search. z is not looked at, as routes are flat.
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

ShipMovementInput::ShipMovementInput() = default;

ShipMovement* ShipMovementInput::Mover() const {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

void ShipMovementInput::Start() {
  // The scene keeps one target marker; a ship made from a template finds it by name.
  ShipMovement* mover = Mover();
  if (!targetMarker.Get() && mover && mover->isOwned()) {
    // Only root objects are searched, so a marker parented under another object is not found by
    // name.
    for (engine::GameObject* root : world().RootObjects())
      if (!root->Destroyed() && root->name() == ClickMarker::kTargetMarkerName) {
        targetMarker = root;
        break;
      }
  }
  if (engine::GameObject* t = targetMarker.Get()) t->SetActive(false);
}

void ShipMovementInput::Update() {
  // Clicks are a client's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  ShipMovement* mover = Mover();
  if (mover && mover->acceptPlayerInput && mover->isOwned() && mover->isClient()) HandleClick();
}

// --- request path ---

void ShipMovementInput::RequestMoveFromClient(Vec3 worldPos) {
  ShipMovement* mover = Mover();
  if (!mover || !mover->isOwned()) return;
  SendMoveCommand(worldPos);
}

bool ShipMovementInput::SendMoveCommand(Vec3 p) {
  ShipMovement* mover = Mover();
  if (!mover) return false;
  const double now = world().time().unscaledTime;
  // A negative stamp means no request has come yet; the first one starts the clock and earns no
  // tokens for the time before it.
  if (clientMoveTokensStamp < 0) clientMoveTokensStamp = now;
  // Refills by elapsed time up to the burst size. From 0 tokens, a request 0.2 s later has 0.9 and
  // is dropped; another 0.1 s after that has 1.35, goes out and leaves 0.35. Tokens and stamp are
  // stored before the check, so a dropped request loses nothing already earned.
  clientMoveTokens =
      std::min(ClientMoveBurstTokens, clientMoveTokens + (now - clientMoveTokensStamp) * ClientMoveTokensPerSecond);
  clientMoveTokensStamp = now;
  if (clientMoveTokens < 1) return false;
  // Numbered only after the limit has let the request through, so dropped ones leave no gap. The
  // 16-bit number wraps to 0 after 65535.
  ++clientMoveSeq;
  clientMoveTokens -= 1;
  // The ship's present position is the anchor unless TryRerouteLocal succeeds and replaces it with
  // the turn node.
  Vec2 anchor = transform().position().xy();
  // A ship at rest starts a route at once and one under way is rerouted from its turn node. When
  // neither works, the prediction is told to hold, and the command still goes out.
  if (auto* prediction = GetComponent<ShipLocalPrediction>()) {
    if (!TryStartLocalRoute(*prediction, p, clientMoveSeq) &&
        !TryRerouteLocal(*prediction, p, clientMoveSeq, anchor))
      prediction->HoldAtNextNodeUntilRoute();
  }
  clientLastAnchor = anchor;
  mover->CmdMoveToWorld(p, anchor, clientMoveSeq);
  return true;
}

// --- local route ---

bool ShipMovementInput::BuildLocalRoute(ShipMovement& mover, Vec2 from, Vec3 p) {
  const MapBox b = mover.GetMyMapBounds();
  const Vec3 mn = b.min();
  const Vec3 mx = b.max();
  // Clamped exactly as the server clamps the command's point.
  const Vec2 d{std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
  IsoSeaGrid::Field& field = IsoSeaGrid::GetField(world(), b, mover.PathGridRadius(), mover.GetResolvedPhysicsPathMask());
  bool reached = false;
  // The smaller of the two limits applies; a search that ends short of the goal counts as no route
  // below.
  const int budget = std::min(mover.physicsPathMaxSearchNodes, IsoSeaGrid::ClientBudget);
  // The lists' room comes with the first local route: an input that never routes (every ship
  // on a server, the others' on a client) holds none.
  if (localRoute_.capacity() < LocalRouteRoom) localRoute_.reserve(LocalRouteRoom);
  localRoute_.clear();
  const bool ok = IsoSeaGrid::BuildRoute(field, from, nullptr, d, budget, localRoute_, reached);
  return ok && reached && !localRoute_.empty();
}

bool ShipMovementInput::LocalRouteAllowed(const ShipMovement& mover, Vec3 p) const {
  // The server refuses a point on land; a local route to it would only snap back.
  return IsoSeaGrid::Enabled(world()) && !mover.isServer() && Finite(p) && !mover.IsClickBlockedByLand(p);
}

bool ShipMovementInput::TryStartLocalRoute(ShipLocalPrediction& prediction, Vec3 p, uint16_t seq) {
  ShipMovement* mover = Mover();
  if (!mover || !LocalRouteAllowed(*mover, p)) return false;
  const Vec2 start = mover->basePos;
  // Starting from basePos fits only while the prediction rests there; otherwise SendMoveCommand
  // goes on to the reroute.
  if (!prediction.IsIdleAt(start)) return false;
  if (!BuildLocalRoute(*mover, start, p)) return false;
  localRoute_.insert(localRoute_.begin(), start);
  prediction.SetLocalRoute(localRoute_, seq);
  return true;
}

bool ShipMovementInput::TryRerouteLocal(ShipLocalPrediction& prediction, Vec3 p, uint16_t seq, Vec2& anchor) {
  ShipMovement* mover = Mover();
  if (!mover || !LocalRouteAllowed(*mover, p)) return false;
  Vec2 node;
  if (turnPrefix_.capacity() < TurnPrefixRoom) turnPrefix_.reserve(TurnPrefixRoom);
  if (!prediction.TryGetTurnNode(turnPrefix_, node)) return false;
  if (!BuildLocalRoute(*mover, node, p)) return false;
  // The search began at the turn node, so the points leading there go in front: prefix {A, B} and
  // search result {C, D} give {A, B, C, D}.
  localRoute_.insert(localRoute_.begin(), turnPrefix_.begin(), turnPrefix_.end());
  prediction.SetLocalRoute(localRoute_, seq);
  // Written only on success, so after a failed reroute the caller's anchor is still the ship's
  // position.
  anchor = node;
  return true;
}

// --- click marker ---

void ShipMovementInput::SpawnClickMarker(Vec3 m) {
  // A registered template takes precedence and ends the method here, leaving the scene's shared
  // marker untouched; that one is used only without a template.
  if (!clickMarkerPrefab.empty() && world().HasPrefab(clickMarkerPrefab)) {
    if (engine::GameObject* o = world().Instantiate(clickMarkerPrefab)) {
      o->transform().SetPosition({m.x, m.y, 0});
      o->transform().SetRotationZ(0);
      if (auto* marker = o->GetComponent<ClickMarker>()) marker->lifeTime = markerDuration;
    }
    return;
  }
  engine::GameObject* t = targetMarker.Get();
  if (!t) return;
  t->transform().SetPosition({m.x, m.y, 0});
  t->SetActive(true);
  // Without this, the previous click's timer would hide the marker early: with 0.4 s and clicks at
  // 0 and 0.3, it would vanish at 0.4 instead of 0.7.
  if (markerHideInvoke_) CancelInvoke(markerHideInvoke_);
  markerHideInvoke_ = Invoke([this] { HideMarker(); }, markerDuration);
}

void ShipMovementInput::HideMarker() {
  markerHideInvoke_ = 0;
  if (engine::GameObject* t = targetMarker.Get()) t->SetActive(false);
}

// --- the own click handler ---

bool ShipMovementInput::LocalInputHeld() const {
  if (auto* repair = GetComponent<PlayerRepairOnline>(); repair && repair->ShouldBlockMovementForLocalInput())
    return true;
  return ui::UiPointer::IsOverUI();
}

bool ShipMovementInput::ClientRefusesInput() const {
  const ShipMovement* mover = Mover();
  return (mover && mover->ShipRefusesOrders()) || LocalInputHeld();
}

void ShipMovementInput::HandleClick() {
  ShipMovement* mover = Mover();
  if (!mover) return;
  render::Input& input = render::Input::Of(world());
  const bool left = input.GetMouseButtonDown(0);
  const bool right = input.GetMouseButtonDown(1);
  if (!left && !right) return;
  if (ClientRefusesInput()) return;
  render::Camera* cam = render::Camera::Main(world());
  if (!cam) return;
  Vec3 w = cam->ScreenToWorldPoint(input.mousePosition());
  w.z = 0;
  auto& physics = physics::PhysicsScene::Of(world());
  if (auto* targeting = GetComponent<PlayerTargeting>()) {
    // Targets are looked at before land, so a left click on one never becomes a move order,
    // whatever lies beneath it.
    if (physics::Collider2D* hit = physics.OverlapPoint(w.xy(), targeting->targetLayerMask)) {
      // A left click on a target selects it; a right click sails to a player ship only.
      if (left) return;
      if (!hit->GetComponentInParent<PlayerStatsOnline>()) return;
    }
  }
  // A blocked point gives no order; where this copy is also the server, the click stops the ship
  // as well.
  if (WorldBlocker::IsBlocked(w.xy())) {
    if (mover->isServer()) mover->StopNow();
    return;
  }
  // A mask of 0 switches this check off. A refused click also takes down the marker of the order
  // before it.
  if (mover->clickableBlockMask != 0 && physics.CheckPoint(w.xy(), mover->clickableBlockMask)) {
    HideMarker();
    return;
  }
  // Clamping and snapping shape only the marker's point m; the event and the command below carry
  // the clicked point w.
  Vec3 m = w;
  if (auto* sea = OnlineSeaMap::Instance()) m = sea->ClampWorldPoint(m);
  if (snapClickToMicroGrid) m = mover->SnapToMicro(m.xy());
  SpawnClickMarker(m);
  // Raised before the rate limit is checked, so listeners also hear of clicks whose command is
  // then dropped.
  OnLocalMoveRequested.Raise(w);
  SendMoveCommand(w);
}

}  // namespace tdw
