#include "game/loadout/PlayerDizzyEffectOnline.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/ShipAttack.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/loadout/StatusEffectRules.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerDizzyEffectOnline";
}

ShipMovement* PlayerDizzyEffectOnline::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

void PlayerDizzyEffectOnline::Awake() {
  if (auto* root = dizzyEffectRoot.Get()) root->SetActive(false);
}

// --- server ---

void PlayerDizzyEffectOnline::ServerApplyDizzy(float duration) {
  if (!RequireServer(*this, kClass, "ServerApplyDizzy")) return;
  if (!(duration > 0)) return;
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
  dizzyRoutine_ = 0;
  isDizzy = false;
  if (auto* mover = Mover()) mover->ServerForceStopMovement();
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
  if (mapKnown && lo.x <= hi.x && lo.y <= hi.y) {
    target.x = rng.Range(lo.x, hi.x);
    target.y = rng.Range(lo.y, hi.y);
  } else {
    // A direction towards a random point of the unit disc, 5 to 15 units out.
    engine::Vec2 d{0, 0};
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
  if (isDizzy) StartDizzyAnim();
  else if (auto* root = dizzyEffectRoot.Get()) root->SetActive(false);
}

void PlayerDizzyEffectOnline::StartDizzyAnim() {
  if (auto* root = dizzyEffectRoot.Get()) root->SetActive(true);
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = StartRoutine(AnimRoutine());
}

void PlayerDizzyEffectOnline::StopDizzyAnim() {
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  if (auto* root = dizzyEffectRoot.Get()) root->SetActive(false);
}

engine::Routine PlayerDizzyEffectOnline::AnimRoutine() {
  if (dizzyRenderers.empty()) co_return;
  const int n = static_cast<int>(dizzyRenderers.size());
  while (true) {
    clientAngle += rotateSpeed * world().time().deltaTime;
    for (int i = 0; i < n; ++i) {
      auto* r = dizzyRenderers[static_cast<size_t>(i)].Get();
      if (!r) continue;
      if (!dizzyFrames.empty()) r->sprite = dizzyFrames[static_cast<size_t>(clientFrame)];
      r->gameObject().transform().localPosition = DizzyRendererPosition(clientAngle, i, n, radius, yOffset);
    }
    if (!dizzyFrames.empty()) clientFrame = (clientFrame + 1) % static_cast<int>(dizzyFrames.size());
    co_await engine::WaitSeconds(frameSpeed);
  }
}

}  // namespace tdw
