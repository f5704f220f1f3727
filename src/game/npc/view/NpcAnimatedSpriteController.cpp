/*
 * Picks the hull picture of a computer ship late in each frame. LateUpdate shows the damaged
 * picture while that state lasts; otherwise it turns the synchronised direction into a quadrant
 * and steps that quadrant's frames by elapsed time. A change of currentQuadrant_ restarts the
 * animation at frame 0.
 */
#include "game/npc/view/NpcAnimatedSpriteController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/npc/NpcIdentityOnline.h"

namespace tdw {

int NpcFacingIndex(engine::Vec2 dir) {
  float angle = std::atan2(dir.y, dir.x) * 180.0f / std::numbers::pi_v<float>;
  if (angle < 0) angle += 360;
  int best = 0;
  float bestDistance = 1e9f;
  for (int i = 0; i < 4; ++i) {
    // The difference is wrapped into -180 to 180 so that centres across the zero angle compare
    // correctly. Angle 10 against centre 315 gives -305, then 55; against 45 it ends at -35, so
    // index 1 is nearer.
    float d = std::fmod(angle - NpcAnimatedSpriteController::kQuadrantCenters[static_cast<size_t>(i)], 360.0f);
    if (d < 0) d += 360;
    if (d > 180) d -= 360;
    if (std::abs(d) < bestDistance) {
      bestDistance = std::abs(d);
      best = i;
    }
  }
  return best;
}

const SpriteFrameList& NpcAnimatedSpriteController::GetQuadrantFrames(int index) const {
  switch (index) {
    case 0: return bottomRightFrames;
    case 1: return topRightFrames;
    case 2: return topLeftFrames;
    default: return bottomLeftFrames;
  }
}

void NpcAnimatedSpriteController::Awake() {
  render::SpriteRenderer* r = targetRenderer.Get();
  if (!r)
    for (auto* c : gameObject().GetComponentsInChildren<render::SpriteRenderer>(false)) {
      r = c;
      break;
    }
  sr_ = r;
  sync_ = GetComponent<ShipNetworkSync>();
  // The identity may sit on a parent, so the search climbs from this object until one is found.
  for (engine::GameObject* g = &gameObject(); g && !npc_.Get(); g = g->parent()) npc_ = g->GetComponent<NpcIdentityOnline>();
}

void NpcAnimatedSpriteController::Start() {
  if (!sr_.Get() && targetRenderer.Get()) sr_ = targetRenderer;
  UpdateFacing(true);
  ApplyCurrentFrame();
}

void NpcAnimatedSpriteController::UpdateFacing(bool force) {
  auto* sync = sync_.Get();
  if (!sync) return;
  const engine::Vec2 d = sync->Dir();
  // A nearly zero direction has no usable angle, so the last facing is kept unless Start forces a
  // first choice.
  if (d.x * d.x + d.y * d.y < 0.001f && !force) return;
  const int index = NpcFacingIndex(d);
  if (index == currentQuadrant_) return;
  currentQuadrant_ = index;
  frameIndex_ = 0;
  frameTimer_ = 0;
  ApplyCurrentFrame();
}

void NpcAnimatedSpriteController::ApplyCurrentFrame() {
  auto* r = sr_.Get();
  const SpriteFrameList& set = GetQuadrantFrames(currentQuadrant_);
  if (!r || set.empty()) return;
  const auto& s = set[static_cast<size_t>(std::clamp(frameIndex_, 0, static_cast<int>(set.size()) - 1))];
  if (s) r->sprite = s;
}

void NpcAnimatedSpriteController::AdvanceAnimation() {
  const SpriteFrameList& set = GetQuadrantFrames(currentQuadrant_);
  if (set.size() <= 1) return;
  frameTimer_ += world().time().deltaTime;
  const float period = 1.0f / std::max(animFps, 1.0f);
  if (frameTimer_ < period) return;
  // Keeping the remainder holds the average rate: at 12 frames a second, a step of 0.1 seconds
  // leaves about 0.017 for the next frame. At most one picture is advanced per call.
  frameTimer_ -= period;
  frameIndex_ = (frameIndex_ + 1) % static_cast<int>(set.size());
  ApplyCurrentFrame();
}

void NpcAnimatedSpriteController::LateUpdate() {
  if (auto* npc = npc_.Get(); damagedSprite && npc && npc->IsDamagedState()) {
    if (auto* r = sr_.Get(); r && r->sprite != damagedSprite) r->sprite = damagedSprite;
    // No facing has index -1, so the next usable direction after the damaged state counts as a
    // change and puts a hull frame back.
    currentQuadrant_ = -1;
    return;
  }
  UpdateFacing(false);
  AdvanceAnimation();
}

}  // namespace tdw
