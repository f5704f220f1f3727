// The owning client's half of the mover: clicks become numbered, rate-limited move
// commands, the own ship starts at once on a route built here on the same lattice as the
// server, and the click marker shows where the player clicked.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/ClickMarker.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/common/SceneNames.h"
#include "render/PixelSprite.h"
#include "game/player/PlayerDizzyEffectOnline.h"
#include "game/player/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "ui/UiPointer.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsScene.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "render/SpriteRenderer.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {
// Only x and y are checked, the coordinates a route is built from. std::clamp would let a NaN
// through, since every comparison with NaN is false.
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

// --- request path ---

void ShipMovement::RequestMoveFromClient(Vec3 worldPos) {
  // A ship of another player ignores the request. The caller is not told when SendMoveCommand
  // drops the move for want of a token.
  if (!isOwned()) return;
  SendMoveCommand(worldPos);
}

// Spends one token per command, starts the own ship locally if it can, then sends the command
// under the same number. False means the bucket was empty: no number was used, no route touched,
// nothing sent.
bool ShipMovement::SendMoveCommand(Vec3 p) {
  const double now = world().time().unscaledTime;
  // A negative stamp marks the first call, which must count no elapsed time.
  if (clientMoveTokensStamp < 0) clientMoveTokensStamp = now;
  // Refill is worked out on demand and capped at the burst. The stamp moves on even when the call
  // is refused, and fractions stay in the bucket, so rapid refused clicks lose no refill.
  clientMoveTokens =
      std::min(ClientMoveBurstTokens, clientMoveTokens + (now - clientMoveTokensStamp) * ClientMoveTokensPerSecond);
  clientMoveTokensStamp = now;
  if (clientMoveTokens < 1) return false;
  ++clientMoveSeq;
  clientMoveTokens -= 1;
  Vec2 anchor = transform().position().xy();
  if (auto* prediction = GetComponent<ShipLocalPrediction>()) {
    // The order matters: an idle ship starts from its synchronised place, a sailing one turns at a
    // coming node, and only when both fail does the prediction hold at its next node for the
    // server's route.
    if (!TryStartLocalRoute(*prediction, p, clientMoveSeq) &&
        !TryRerouteLocal(*prediction, p, clientMoveSeq, anchor))
      prediction->HoldAtNextNodeUntilRoute();
  }
  clientLastAnchor = anchor;
  CmdMoveToWorld(p, anchor, clientMoveSeq);
  return true;
}

// Leaves the route in localRoute_, which every build overwrites. A route that stops short of the
// destination counts as failure, and localRoute_ may then hold a partial result, so callers use it
// only after true. They put the lead-in points in front themselves.
bool ShipMovement::BuildLocalRoute(Vec2 from, Vec3 p) {
  const MapBox b = GetMyMapBounds();
  const Vec3 mn = b.min();
  const Vec3 mx = b.max();
  // Clamped exactly as the server clamps the command's point.
  const Vec2 d{std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
  IsoSeaGrid::Field& field = IsoSeaGrid::GetField(b, PathGridRadius(), GetResolvedPhysicsPathMask());
  bool reached = false;
  // The smaller limit wins, so raising physicsPathMaxSearchNodes cannot push a client search past
  // ClientBudget.
  const int budget = std::min(physicsPathMaxSearchNodes, IsoSeaGrid::ClientBudget);
  localRoute_.clear();
  const bool ok = IsoSeaGrid::BuildRoute(field, from, nullptr, d, budget, localRoute_, reached);
  return ok && reached && !localRoute_.empty();
}

bool ShipMovement::LocalRouteAllowed(Vec3 p) const {
  // The server refuses a point on land; a local route to it would only snap back.
  return IsoSeaGrid::Enabled && !isServer() && Finite(p) && !IsClickBlockedByLand(p);
}

bool ShipMovement::TryStartLocalRoute(ShipLocalPrediction& prediction, Vec3 p, uint16_t seq) {
  if (!LocalRouteAllowed(p)) return false;
  // The route begins at the synchronised position, not the drawn one, and only if the prediction
  // reports itself idle there; otherwise the ship would jump to the route's start.
  const Vec2 start = basePos;
  if (!prediction.IsIdleAt(start)) return false;
  if (!BuildLocalRoute(start, p)) return false;
  localRoute_.insert(localRoute_.begin(), start);
  prediction.SetLocalRoute(localRoute_, seq);
  return true;
}

// Keeps the stretch up to the turn node and builds the new route from that node. A prefix A, B and
// a build C, D give A, B, C, D.
bool ShipMovement::TryRerouteLocal(ShipLocalPrediction& prediction, Vec3 p, uint16_t seq, Vec2& anchor) {
  if (!LocalRouteAllowed(p)) return false;
  Vec2 node;
  if (!prediction.TryGetTurnNode(turnPrefix_, node)) return false;
  if (!BuildLocalRoute(node, p)) return false;
  localRoute_.insert(localRoute_.begin(), turnPrefix_.begin(), turnPrefix_.end());
  prediction.SetLocalRoute(localRoute_, seq);
  // Changed only on success, so the command names the turn node the local route bends at; after a
  // failure it still carries the drawn position.
  anchor = node;
  return true;
}

// --- click marker ---

void ShipMovement::SpawnClickMarker(Vec3 m) {
  if (!clickMarkerPrefab.empty() && world().HasPrefab(clickMarkerPrefab)) {
    if (engine::GameObject* o = world().Instantiate(clickMarkerPrefab)) {
      o->transform().SetPosition({m.x, m.y, 0});
      o->transform().SetRotationZ(0);
      // ClickMarker::Start turns this into the delay before the object destroys itself.
      if (auto* marker = o->GetComponent<ClickMarker>()) marker->lifeTime = markerDuration;
    }
    return;
  }
  engine::GameObject* t = targetMarker.Get();
  if (!t) return;
  t->transform().SetPosition({m.x, m.y, 0});
  t->SetActive(true);
  // A hide still recorded from an earlier click would cut this one short: with a duration of 1 s
  // and clicks at 0 and 0.6 s, the marker would vanish at 1.0 instead of 1.6.
  if (markerHideInvoke_) CancelInvoke(markerHideInvoke_);
  markerHideInvoke_ = Invoke([this] { HideMarker(); }, markerDuration);
}

void ShipMovement::HideMarker() {
  markerHideInvoke_ = 0;
  if (engine::GameObject* t = targetMarker.Get()) t->SetActive(false);
}

Vec2 ShipMovement::SnapToMicro(Vec2 p) const {
  // The lattice overlay's tile bridge would answer first; it is not part of the scene yet.
  const float cell = microCell > 0 ? microCell : 0.5f;
  // With a cell of 0.5, 1.3 becomes 2.6 cells, rounds to 3 and gives 1.5; the tie 1.25 is 2.5
  // cells, rounds to the even 2 and gives 1.0.
  return {static_cast<float>(util::RoundToInt(p.x / cell)) * cell,
          static_cast<float>(util::RoundToInt(p.y / cell)) * cell};
}

// --- the own click handler ---

bool ShipMovement::ClientRefusesInput() const {
  // A component the ship lacks refuses nothing. Beyond the ship's statuses, a repair or a pointer
  // over the UI also blocks the click, before any token is spent.
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && (stats->isDead || stats->IsDoomed())) return true;
  if (auto* freeze = GetComponent<PlayerFreezeEffectOnline>(); freeze && freeze->isFrozen) return true;
  if (auto* dizzy = GetComponent<PlayerDizzyEffectOnline>(); dizzy && dizzy->isDizzy) return true;
  if (SmokeBomb::IsSmoked(Owner())) return true;
  if (auto* repair = GetComponent<PlayerRepairOnline>(); repair && repair->ShouldBlockMovementForLocalInput())
    return true;
  return ui::UiPointer::IsOverUI();
}

void ShipMovement::HandleClick() {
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
    if (physics::Collider2D* hit = physics.OverlapPoint(w.xy(), targeting->targetLayerMask)) {
      // A left click on a target selects it; a right click sails to a player ship only.
      if (left) return;
      if (!hit->GetComponentInParent<PlayerStatsOnline>()) return;
    }
  }
  if (WorldBlocker::IsBlocked(w.xy())) {
    if (isServer()) StopNow();
    return;
  }
  // A zero mask, the default, switches this test off.
  if (clickableBlockMask != 0 && physics.CheckPoint(w.xy(), clickableBlockMask)) {
    HideMarker();
    return;
  }
  // Clamping and snapping shape only the marker. Listeners and the command get the raw point w,
  // which BuildLocalRoute clamps for itself.
  Vec3 m = w;
  if (auto* sea = OnlineSeaMap::Instance()) m = sea->ClampWorldPoint(m);
  if (snapClickToMicroGrid) m = SnapToMicro(m.xy());
  SpawnClickMarker(m);
  OnLocalMoveRequested.Raise(w);
  SendMoveCommand(w);
}

void ShipMovement::ClientStart() {
  // The scene keeps one target marker; a ship made from a template finds it by name.
  if (!targetMarker.Get() && isOwned()) {
    // Only root objects are searched, and the first live match wins. Without one, clicks show a
    // marker only through the prefab.
    for (engine::GameObject* root : world().RootObjects())
      if (!root->Destroyed() && root->name() == ClickMarker::kTargetMarkerName) {
        targetMarker = root;
        break;
      }
  }
  if (engine::GameObject* t = targetMarker.Get()) t->SetActive(false);
}

// --- ClickMarker ---

void ClickMarker::Start() { world().Destroy(Owner(), std::max(0.0f, lifeTime)); }

namespace {
// A thin ring, the click marker's look.
std::shared_ptr<render::Sprite> MarkerRing() {
  static std::shared_ptr<render::Sprite> ring = render::PixelSprite::Draw(40, 40, [](int x, int y, int w, int h) {
    const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2;
    const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Opaque within 1.5 pixels of radius 15, then fading to nothing at 2.5: r = 17 gives 0.5, so
    // alpha 0.425.
    const float a = render::PixelSprite::Clamp01(2.5f - std::fabs(r - 15.0f));
    return render::Color{1.0f, 1.0f, 1.0f, 0.85f * a};
  });
  return ring;
}

engine::GameObject* MakeMarker(engine::World& world, const char* name) {
  auto* g = world.CreateObject(name);
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  sr->sprite = MarkerRing();
  sr->sortingOrder = 5;
  return g;
}
}  // namespace

// Each instance carries a ClickMarker and so removes itself; the scene's marker below has none and
// is reused.
TDW_REGISTER_PREFAB(ClickMarker::kPrefabName, [](engine::World& world) {
  auto* g = MakeMarker(world, ClickMarker::kPrefabName);
  g->AddComponent<ClickMarker>();
  return g;
});

// The game scene's kept target marker, hidden until a click shows it.
TDW_SCENE_PART(kGameSceneName, 40, [](engine::World& world) {
  auto* g = MakeMarker(world, ClickMarker::kTargetMarkerName);
  g->SetActive(false);
});

}  // namespace tdw
