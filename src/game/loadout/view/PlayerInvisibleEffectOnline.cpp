/*
 * Plays a looping frame animation over the local player's ship while the inventory reports
 * invisibility. Update polls that flag every frame and compares it with the root object's active
 * state, which serves as the "already showing" mark. StartEffect and StopEffect switch the root
 * and the frame routine together.
 */
#include "game/loadout/view/PlayerInvisibleEffectOnline.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void PlayerInvisibleEffectOnline::Awake() {
  if (auto* root = effectRoot.Get()) root->SetActive(false);
}

bool PlayerInvisibleEffectOnline::Showing() const {
  auto* root = effectRoot.Get();
  return root && root->activeSelf();
}

void PlayerInvisibleEffectOnline::Update() {
  if (frames.empty()) return;
  if (!inventory_) inventory_ = GetComponentInParent<PlayerItemInventoryOnline>();
  auto* inv = inventory_.Get();
  if (!inv) return;
  if (inv->isLocalPlayer() && inv->invisibleActive) {
    if (!Showing()) StartEffect();
  } else if (Showing()) {
    StopEffect();
  }
}

void PlayerInvisibleEffectOnline::StartEffect() {
  if (auto* root = effectRoot.Get()) root->SetActive(true);
  // A routine still running would write the same sprite in turn with the new one.
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = StartRoutine(AnimRoutine());
}

void PlayerInvisibleEffectOnline::StopEffect() {
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  if (auto* root = effectRoot.Get()) root->SetActive(false);
}

engine::Routine PlayerInvisibleEffectOnline::AnimRoutine() {
  size_t i = 0;
  while (!frames.empty()) {
    // Wrapping before the read keeps the index valid even if the list changed during the wait.
    i %= frames.size();
    if (auto* r = effectRenderer.Get()) r->sprite = frames[i];
    clientFrame = static_cast<int>(i);
    ++i;
    co_await engine::WaitSeconds(frameRate);
  }
}

}  // namespace tdw
