/*
 * Makes a ship dizzy for a time: the server stops its attack, runs a routine that sends it to
 * random points, and halts it at the end. isDizzy is the synchronised state, and the RPC switches
 * the view on and off with it. A ship has one such routine at a time, and dizzyRoutine_ is 0 while
 * none runs.
 */
#include "game/loadout/PlayerDizzyEffectOnline.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/ShipAttack.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerDizzyEffectOnline";
}

ShipMovement* PlayerDizzyEffectOnline::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

// --- server ---

void PlayerDizzyEffectOnline::ServerApplyDizzy(float duration) {
  if (!RequireServer(*this, kClass, "ServerApplyDizzy")) return;
  // Written this way round, the test also refuses NaN.
  if (!(duration > 0)) return;
  // A new hit replaces the time left and does not add to it: 2 s applied with 3 s remaining ends
  // after 2 s.
  if (dizzyRoutine_) StopRoutine(dizzyRoutine_);
  isDizzy = true;
  if (auto* combat = GetComponent<ShipAttack>()) combat->ServerForceStopAttack();
  RpcSetDizzyVisual(true);
  dizzyRoutine_ = StartRoutine(DizzyRoutine(duration));
}

engine::Routine PlayerDizzyEffectOnline::DizzyRoutine(float duration) {
  float elapsed = 0;
  float moveTimer = 0;
  while (elapsed < duration) {
    co_await engine::NextFrame();
    const float dt = world().time().deltaTime;
    elapsed += dt;
    moveTimer += dt;
    if (moveTimer >= randomMoveInterval) {
      moveTimer = 0;
      ServerMoveRandomly();
    }
  }
  // Cleared while the routine is ending, so no later call stops a finished one.
  dizzyRoutine_ = 0;
  isDizzy = false;
  if (auto* mover = Mover()) mover->ServerForceStopMovement("sersemletildi");
  RpcSetDizzyVisual(false);
}

void PlayerDizzyEffectOnline::ServerMoveRandomly() {
  if (!RequireServer(*this, kClass, "ServerMoveRandomly")) return;
  auto* mover = Mover();
  if (!mover) return;
  auto& rng = world().random();
  const engine::Vec3 here = transform().position();
  engine::Vec3 target = here;
  // The ship's own map, not whichever sea map the server has active: a server runs many.
  const bool mapKnown = MapGridLayout::Instance() || OnlineSeaMap::Instance();
  const MapBox box = mapKnown ? mover->GetMyMapBounds() : MapBox{};
  const engine::Vec3 lo = box.min() + engine::Vec3{MapEdgeMargin, MapEdgeMargin, 0};
  const engine::Vec3 hi = box.max() - engine::Vec3{MapEdgeMargin, MapEdgeMargin, 0};
  // A map narrower than twice the margin has no room: a width of 4 puts lo.x 2 above hi.x, and the
  // other branch picks the target.
  if (mapKnown && lo.x <= hi.x && lo.y <= hi.y) {
    target.x = rng.Range(lo.x, hi.x);
    target.y = rng.Range(lo.y, hi.y);
  } else {
    // A direction towards a random point of the unit disc, 5 to 15 units out.
    engine::Vec2 d{0, 0};
    // Draws again for points outside the circle; keeping the square's corners would favour
    // diagonal courses.
    do {
      d = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
    } while (d.x * d.x + d.y * d.y > 1.0f);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-4f) d = {1, 0};
    else d = {d.x / len, d.y / len};
    const float dist = rng.Range(5.0f, 15.0f);
    target.x += d.x * dist;
    target.y += d.y * dist;
  }
  ++serverRandomMoves;
  mover->MoveToWorld(target, false);
}

void PlayerDizzyEffectOnline::OnStopServer() {
  if (dizzyRoutine_) StopRoutine(dizzyRoutine_);
  dizzyRoutine_ = 0;
}

// --- client ---

void PlayerDizzyEffectOnline::RpcSetDizzyVisualBody(bool active) {
  if (active) StartDizzyAnim();
  else StopDizzyAnim();
}

void PlayerDizzyEffectOnline::OnStartClient() {
  // A client that joins during the effect missed the RPC and takes the state from isDizzy.
  if (auto* view = GetComponent<DizzyView>()) view->ShowDizzy(isDizzy);
}

void PlayerDizzyEffectOnline::StartDizzyAnim() {
  if (auto* view = GetComponent<DizzyView>()) view->ShowDizzy(true);
}

void PlayerDizzyEffectOnline::StopDizzyAnim() {
  if (auto* view = GetComponent<DizzyView>()) view->ShowDizzy(false);
}

}  // namespace tdw
