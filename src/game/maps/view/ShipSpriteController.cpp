/*
 * Picks the hull sprite from the sailing direction, or runs a costume animation in its place.
 * Refreshes arrive from LateUpdate and from hooks handed to the sync, prediction and follower
 * components, and they meet in UpdateFacing. That method either advances the override or turns a
 * direction into an angle, a quadrant and a sprite. The hull renderer's sprite is shared state: an
 * override empties it, and lastValidSprite_ remembers what to put back.
 */
#include "game/maps/view/ShipSpriteController.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipWake.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {

using engine::Vec2;

namespace {
// Facing of each quadrant's sprite, as combat visuals read it.
constexpr Vec2 kQuadrantFacing[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
}  // namespace

const ShipSpriteController::SpritePtr& ShipSpriteController::GetQuadrantSprite(int index) const {
  switch (index) {
    case 0: return bottomright;
    case 1: return topright;
    case 2: return topleft;
    default: return bottomleft;
  }
}

int ShipSpriteController::QuadrantForAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  int best = 0;
  float bestDist = 1e9f;
  for (int i = 0; i < 4; ++i) {
    // Adding 720 keeps the dividend positive, and distances over 180 are then folded to the
    // shorter way round. For 10 degrees, quadrant 0 gives 415 mod 360 = 55 and quadrant 1 gives
    // 685 mod 360 = 325, folded to 35, so quadrant 1 wins.
    float d = std::fmod(a - quadrantCenters[i] + 720.0f, 360.0f);
    if (d > 180.0f) d = 360.0f - d;
    if (d < bestDist) {  // strictly nearer: ties keep the lower index
      bestDist = d;
      best = i;
    }
  }
  return best;
}

int ShipSpriteController::OverrideFrameIndex(double t, int n, float fps) {
  // A single frame would make the period below zero, so it returns first.
  if (n <= 1) return 0;
  const int period = 2 * n - 2;
  const double steps = std::floor(std::max(0.0, t) * static_cast<double>(std::max(1.0f, fps)));
  // The remainder is taken in double before the cast, so a long-running animation cannot overflow
  // the int. With n = 4 the period is 6; at 5 frames a second, t = 0.9 gives step 4, which folds
  // back to frame 2.
  const int k = static_cast<int>(std::fmod(steps, static_cast<double>(period)));
  return k < n ? k : period - k;
}

void ShipSpriteController::ResolveRenderer() {
  if (shipSpriteRenderer) sr_ = shipSpriteRenderer;
  else sr_ = gameObject().GetComponentInChildren<render::SpriteRenderer>(true);
}

void ShipSpriteController::Awake() {
  ResolveRenderer();
  sync_ = GetComponent<ShipNetworkSync>();
  prediction_ = GetComponent<ShipLocalPrediction>();
  if (auto* f = GetComponent<ShipRemoteFollower>()) RegisterRemoteFollower(f);
  // Gives ClearOverride a sprite to restore even if no facing has been chosen yet.
  if (auto* r = sr_.Get()) lastValidSprite_ = r->sprite;
  auto refresh = RefreshHook();
  if (auto* s = sync_.Get()) s->spriteController = refresh;
  if (auto* p = prediction_.Get()) p->spriteController = refresh;
  if (!DedicatedServer::ActiveIn(world()) && !world().isBatchMode() && GetComponent<PlayerStatsOnline>() &&
      !GetComponent<ShipWake>())
    gameObject().AddComponent<ShipWake>();
}

void ShipSpriteController::LateUpdate() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  // With a non-legacy follower, nothing is refreshed here; facing and costume then advance through
  // the Refresh hook.
  auto* f = remoteFollower_.Get();
  if (!f || ShipRemoteFollower::UseLegacy(world())) UpdateFacing();
}

void ShipSpriteController::OnDestroy() {
  DestroyOverrideObject();
  if (auto* s = sync_.Get()) s->spriteController = nullptr;
  if (auto* p = prediction_.Get()) p->spriteController = nullptr;
}

std::function<void()> ShipSpriteController::RefreshHook() {
  // Holds a handle instead of a raw pointer, so a hook that outlives the controller does nothing.
  engine::Handle<ShipSpriteController> self(this);
  return [self] {
    if (auto* c = self.Get()) c->Refresh();
  };
}

void ShipSpriteController::RegisterRemoteFollower(ShipRemoteFollower* follower) {
  remoteFollower_ = follower;
  if (follower) follower->spriteController = RefreshHook();
}

bool ShipSpriteController::DirectionForSprite(Vec2& dir) const {
  if (auto* p = prediction_.Get(); p && p->TryGetVisualDir(dir)) return true;
  if (auto* f = remoteFollower_.Get(); f && f->TryGetVisualDir(dir)) return true;
  if (auto* s = sync_.Get()) {
    // This may be a zero vector and still return true; UpdateFacing rejects directions that are
    // too short.
    dir = s->Dir();
    return true;
  }
  return false;
}

void ShipSpriteController::UpdateFacing() {
  auto* r = sr_.Get();
  if (!r) return;
  // Tested before sync_, so a ship without network sync can still wear a costume.
  if (HasOverride()) {
    AnimateOverride();
    return;
  }
  if (!sync_) return;
  Vec2 dir;
  if (!DirectionForSprite(dir) || dir.SqrMagnitude() < 0.001f) return;
  const float angle = std::atan2(dir.y, dir.x) * engine::mathf::kRad2Deg;
  const int q = QuadrantForAngle(angle);
  const SpritePtr& s = GetQuadrantSprite(q);
  // An unassigned quadrant sprite leaves the current hull showing.
  if (s && s != r->sprite) {
    r->sprite = s;
    spriteIndex_ = q;
    lastValidSprite_ = s;
  }
}

void ShipSpriteController::ForceRefresh(const SpritePtr& fallback) {
  if (!sr_) ResolveRenderer();
  UpdateFacing();
  auto* r = sr_.Get();
  // The override check matters because a costume empties the hull on purpose.
  if (r && !r->sprite && fallback && !HasOverride()) {
    r->sprite = fallback;
    lastValidSprite_ = fallback;
  }
}

bool ShipSpriteController::TryGetFacing(Vec2& facing) const {
  facing = {};
  auto* r = sr_.Get();
  if (!r || !r->sprite) return false;
  // Compares sprite pointers, so if two quadrants share a sprite the lower index decides the
  // facing.
  for (int i = 0; i < 4; ++i)
    if (r->sprite == GetQuadrantSprite(i)) {
      facing = kQuadrantFacing[i];
      return true;
    }
  return false;
}

void ShipSpriteController::SetOverride(const std::vector<SpritePtr>& frames, float framesPerSecond) {
  overrideFrames_.clear();
  for (const SpritePtr& f : frames)
    if (f) overrideFrames_.push_back(f);
  overrideFps_ = std::max(1.0f, framesPerSecond);
  overrideStart_ = world().time().time;
  if (!overrideFrames_.empty() && !overrideRenderer_) {
    if (auto* hull = sr_.Get()) {
      auto* go = world().CreateObject("OverrideVisual");
      go->layer = hull->gameObject().layer;
      go->SetParent(&hull->gameObject(), false);
      auto* o = go->AddComponent<render::SpriteRenderer>();
      o->sortingLayer = hull->sortingLayer;
      o->sortingOrder = hull->sortingOrder;
      overrideRenderer_ = o;
    }
  }
  UpdateFacing();
}

void ShipSpriteController::AnimateOverride() {
  auto* hull = sr_.Get();
  const double t = world().time().time - overrideStart_;
  const int n = static_cast<int>(overrideFrames_.size());
  const int index = OverrideFrameIndex(t, n, overrideFps_);
  // The hull is emptied rather than disabled, because its enabled flag, colour and sorting are
  // copied to the costume below.
  hull->sprite = nullptr;
  spriteIndex_ = -1;
  auto* o = overrideRenderer_.Get();
  if (!o) return;
  o->sprite = overrideFrames_[static_cast<size_t>(index)];
  o->SetEnabled(hull->enabled());
  o->color = hull->color;
  o->sortingLayer = hull->sortingLayer;
  o->sortingOrder = hull->sortingOrder;
  auto& tr = o->transform();
  // Bob and roll have different speeds, about 3.7 and 5.7 seconds per cycle by default, so they
  // drift in and out of step.
  tr.localPosition = {0, overrideBobHeight * std::sin(static_cast<float>(t) * overrideBobSpeed), 0};
  tr.localEulerAngles = {0, 0, overrideTiltDegrees * std::sin(static_cast<float>(t) * overrideTiltSpeed)};
}

void ShipSpriteController::DestroyOverrideObject() {
  if (auto* o = overrideRenderer_.Get()) world().Destroy(&o->gameObject());
  overrideRenderer_.Reset();
}

void ShipSpriteController::ClearOverride() {
  if (overrideFrames_.empty()) return;
  // Must come before UpdateFacing, which would otherwise animate the costume again.
  overrideFrames_.clear();
  DestroyOverrideObject();
  // Restored first so that a ship with no usable direction still shows a hull.
  if (auto* r = sr_.Get()) r->sprite = lastValidSprite_;
  spriteIndex_ = -1;
  UpdateFacing();
}

}  // namespace tdw
