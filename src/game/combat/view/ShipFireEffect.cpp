/*
 * Drives the flames from two sources sharing one renderer: a loop stepped in Update while the
 * hit-point ratio calls for fire, and a play-once routine during which the loop is not stepped.
 * When that routine ends or is cut off, EndPlayOnce uses isBurningByHp_ to choose between
 * restarting the loop and hiding.
 */
#include "game/combat/view/ShipFireEffect.h"

#include <algorithm>

#include "engine/World.h"
#include "game/common/DedicatedServer.h"

namespace tdw {

render::SpriteRenderer* ShipFireEffect::Renderer() const { return FindEffectRenderer(*this, fireRenderer); }

render::SpriteRenderer* ShipFireEffect::CacheRenderer() {
  auto* r = Renderer();
  if (r && !fireRenderer.Get()) fireRenderer = r;
  return r;
}

void ShipFireEffect::Awake() {
  auto* r = CacheRenderer();
  if (!r) return;
  // Read before playing changes the order; HideRenderer needs the template's value.
  originalOrderInLayer_ = r->sortingOrder;
  r->SetEnabled(false);
  auto& t = r->transform();
  t.localPosition = {fireOffset.x, fireOffset.y, t.localPosition.z};
}

void ShipFireEffect::UpdateFireState(float hpRatio) {
  ++fireStateUpdates;
  lastHealthFraction = hpRatio;
  if (!CacheRenderer()) return;
  // With a threshold of 0.6, a ratio of 0.6 burns, while 0.61 and 0 do not.
  const bool burning = hpRatio > 0 && hpRatio <= fireThreshold;
  // Acting on changes alone keeps repeated damage from restarting the loop at its first frame.
  if (burning == isBurningByHp_) return;
  isBurningByHp_ = burning;
  if (burning) StartLoopFire();
  else if (!playOnceRoutine_) HideRenderer();  // a running play-once hides them when it ends
}

void ShipFireEffect::OnEnable() { CacheRenderer(); }

void ShipFireEffect::PlayFireOnce() {
  auto* r = CacheRenderer();
  if (!r || fireFrames.empty()) return;
  if (playOnceRoutine_) StopRoutine(playOnceRoutine_);
  playOnceRoutine_ = StartRoutine(PlayOnceRoutine());
}

engine::Routine ShipFireEffect::PlayOnceRoutine() {
  engine::Handle<render::SpriteRenderer> r = fireRenderer;
  if (auto* sr = r.Get()) {
    sr->SetEnabled(true);
    sr->sortingOrder = orderInLayerWhenPlaying;
  }
  // A copy, because fireFrames may change while the routine waits between frames.
  const SpriteFrameList frames = fireFrames;
  for (const auto& f : frames) {
    if (auto* sr = r.Get(); sr && f) sr->sprite = f;
    co_await engine::WaitSeconds(SecondsPerFrame(fireFps));
  }
  // Update does not step the loop while this id is set, so restarted flames would stand still.
  playOnceRoutine_ = 0;
  EndPlayOnce();
}

void ShipFireEffect::EndPlayOnce() {
  if (isBurningByHp_) StartLoopFire();
  else HideRenderer();
}

void ShipFireEffect::OnDisable() {
  if (!playOnceRoutine_) return;
  StopRoutine(playOnceRoutine_);
  playOnceRoutine_ = 0;
  EndPlayOnce();
}

void ShipFireEffect::StopFire() {
  ++fireStops;
  // Lowering the flag lets a later burning ratio count as a change and light the fire again.
  isBurningByHp_ = false;
  if (playOnceRoutine_) StopRoutine(playOnceRoutine_);
  playOnceRoutine_ = 0;
  HideRenderer();
}

void ShipFireEffect::StartLoopFire() {
  auto* r = CacheRenderer();
  if (!r || fireFrames.empty()) return;
  animTimer_ = 0;
  frameIndex_ = 0;
  r->sortingOrder = orderInLayerWhenPlaying;
  r->sprite = fireFrames[0];
  r->SetEnabled(true);
}

void ShipFireEffect::HideRenderer() {
  auto* r = fireRenderer.Get();
  if (!r) return;
  r->SetEnabled(false);
  // The larger order stays: 5 and 200 give 200, 300 and 200 give 300, until the next play sets
  // 200.
  r->sortingOrder = std::max(originalOrderInLayer_, orderInLayerWhenPlaying);
}

void ShipFireEffect::Update() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  auto* r = fireRenderer.Get();
  if (!isBurningByHp_ || playOnceRoutine_ || !r || fireFrames.empty()) return;
  animTimer_ += world().time().deltaTime;
  if (animTimer_ < 1.0f / std::max(fireFps, 1.0f)) return;
  // Time beyond the frame length is dropped, so updates of 0.05 s at 12 fps advance a frame on
  // every second update.
  animTimer_ = 0;
  frameIndex_ = (frameIndex_ + 1) % static_cast<int>(fireFrames.size());
  if (const auto& s = fireFrames[static_cast<size_t>(frameIndex_)]) r->sprite = s;
}

}  // namespace tdw
