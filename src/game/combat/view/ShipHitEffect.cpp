/*
 * Runs the hit flash and the heal burst as two independent routines, each with its own renderer
 * and id, so both can show at once. PlayFrames shows, steps and hides either one; OnDisable stops
 * both and hides what they would have left visible.
 */
#include "game/combat/view/ShipHitEffect.h"

#include <algorithm>

#include "engine/World.h"

namespace tdw {

render::SpriteRenderer* ShipHitEffect::Renderer() const {
  if (auto* r = hitRenderer.Get()) return r;
  if (auto* r = GetComponent<render::SpriteRenderer>()) return r;
  return GetComponentInChildren<render::SpriteRenderer>(true);
}

void ShipHitEffect::Awake() {
  auto* r = Renderer();
  if (!r) return;
  hitRenderer = r;
  r->SetEnabled(false);
  auto& t = r->transform();
  t.localPosition = {hitOffset.x, hitOffset.y, t.localPosition.z};
}

// Takes its arguments by value because it runs on after the caller returns. The handle is read
// again after each wait, since the renderer may be gone by then.
engine::Routine ShipHitEffect::PlayFrames(engine::Handle<render::SpriteRenderer> r, Frames frames, float fps,
                                          int order) {
  if (auto* sr = r.Get()) {
    sr->SetEnabled(true);
    sr->sortingOrder = order;
  }
  const double frameTime = 1.0 / std::max(fps, 1.0f);
  for (const auto& f : frames) {
    if (auto* sr = r.Get(); sr && f) sr->sprite = f;
    co_await engine::WaitSeconds(frameTime);
  }
  if (auto* sr = r.Get()) sr->SetEnabled(false);
}

void ShipHitEffect::PlayHit() {
  auto* r = Renderer();
  if (!r || hitFrames.empty()) return;
  hitRenderer = r;
  // The id is not cleared when a flash ends, so a nonzero value does not mean one is running.
  if (hitRoutine_) StopRoutine(hitRoutine_);
  hitRoutine_ = StartRoutine(PlayFrames(r, hitFrames, hitFps, orderInLayerWhenPlaying));
}

void ShipHitEffect::PlayHeal() {
  if (healFrames.empty() || !enabled() || !gameObject().activeInHierarchy()) return;
  auto* hit = Renderer();
  if (!healRenderer_.Get()) {
    // The burst becomes a sibling of the hit renderer's object, sharing its parent space, or a
    // child of the effect when that object has no parent.
    engine::GameObject* parent = hit ? hit->gameObject().transform().parent() : &gameObject();
    if (!parent) parent = &gameObject();
    engine::GameObject* g = world().CreateObject("HealImpact", parent);
    g->transform().localPosition = {hitOffset.x, hitOffset.y, 0};
    auto* sr = g->AddComponent<render::SpriteRenderer>();
    sr->SetEnabled(false);
    healRenderer_ = sr;
  }
  const float s = std::max(healScale, 0.01f);
  healRenderer_->transform().localScale = {s, s, s};
  if (healRoutine_) StopRoutine(healRoutine_);
  // One order above the flash, so the burst is drawn over it.
  healRoutine_ = StartRoutine(PlayFrames(healRenderer_, healFrames, healFps, orderInLayerWhenPlaying + 1));
}

void ShipHitEffect::OnDisable() {
  if (hitRoutine_) StopRoutine(hitRoutine_);
  if (healRoutine_) StopRoutine(healRoutine_);
  hitRoutine_ = healRoutine_ = 0;
  if (auto* r = hitRenderer.Get()) r->SetEnabled(false);
  if (auto* r = healRenderer_.Get()) r->SetEnabled(false);
}

}  // namespace tdw
