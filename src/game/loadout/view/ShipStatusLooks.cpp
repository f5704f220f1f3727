/*
 * Turns on/off calls from the ship's state into overlay objects and frame animations. The freeze
 * and dizzy visuals follow one pattern: the effect root is hidden in Awake, the Show method
 * switches it and starts a routine, and the stored routine id lets the next call stop that
 * routine. The freeze visual reads its sprites and sizes from the freeze component on the same
 * object, while the dizzy one holds its own.
 */
#include "game/loadout/view/ShipStatusLooks.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/MojoDeckVisual.h"
#include "game/loadout/StatusEffectRules.h"

namespace tdw {
namespace {

// The sprite's bounds in its renderer's space: size and centre (the pivot sits at 0).
struct SpriteBounds {
  engine::Vec2 size;
  engine::Vec3 center;
};
SpriteBounds BoundsOf(const render::Sprite& s) {
  const engine::Vec2 size = s.worldSize();
  // The pivot is a fraction of the size, so a 2 by 1 sprite with its pivot at (0.5, 0) has its
  // centre at (0, 0.5).
  return {size, {(0.5f - s.pivot().x) * size.x, (0.5f - s.pivot().y) * size.y, 0}};
}

}  // namespace

// --- freeze ---

PlayerFreezeEffectOnline* PlayerFreezeVisual::Settings() const { return GetComponent<PlayerFreezeEffectOnline>(); }

void PlayerFreezeVisual::Awake() { HideFreezeNow(); }

void PlayerFreezeVisual::ShowFreeze(bool frozen) {
  if (!frozen) {
    if (animRoutine_) StopRoutine(animRoutine_);
    animRoutine_ = 0;
    HideFreezeNow();
    return;
  }
  auto* settings = Settings();
  if (auto* root = settings ? settings->freezeEffectRoot.Get() : nullptr) {
    FitToShip();
    root->SetActive(true);
  }
  // A second freeze during a running one restarts the animation; without the stop two routines
  // would write to the same renderer.
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  ++clientFreezeVisualStarts;
  animRoutine_ = StartRoutine(AnimRoutine());
}

void PlayerFreezeVisual::HideFreezeNow() {
  auto* settings = Settings();
  if (auto* root = settings ? settings->freezeEffectRoot.Get() : nullptr) root->SetActive(false);
}

// All checks and the fit calculation come before the first write, so a false result leaves the
// overlay's old scale, position, sorting and alpha untouched.
bool PlayerFreezeVisual::FitToShip() {
  auto* s = Settings();
  if (!s) return false;
  auto* ice = s->freezeRenderer.Get();
  auto* root = s->freezeEffectRoot.Get();
  if (!ice || !root || s->freezeFrames.empty() || !s->freezeFrames.back()) return false;
  auto* parent = root->parent();
  auto* ship = parent ? parent->GetComponent<render::SpriteRenderer>() : nullptr;
  if (!ship || !ship->sprite) return false;
  const SpriteBounds b = BoundsOf(*ship->sprite);
  IceOverlayInputs in;
  in.shipSize = b.size;
  in.shipCenter = b.center;
  // One frame's width serves for the whole animation, so the scale stays the same while the frames
  // change.
  in.iceWidth = s->freezeFrames.back()->worldSize().x;
  in.iceSizeToShip = s->iceSizeToShip;
  in.iceBlobWidthFraction = s->iceBlobWidthFraction;
  in.iceSortingOrder = ice->sortingOrder;
  in.shipSortingOrder = ship->sortingOrder;
  in.iceAlpha = s->iceAlpha;
  IceOverlayFit fit;
  if (!FitIceOverlay(in, fit)) return false;
  root->transform().localScale = {fit.scale, fit.scale, 1};
  root->transform().localPosition = fit.localPosition;
  ice->sortingLayer = ship->sortingLayer;
  ice->sortingOrder = fit.sortingOrder;
  ice->color.a = fit.alpha;
  return true;
}

engine::Routine PlayerFreezeVisual::AnimRoutine() {
  auto* s = Settings();
  if (!s || !s->freezeRenderer.Get() || s->freezeFrames.empty()) co_return;
  IceFrameSequence frames(static_cast<int>(s->freezeFrames.size()), s->loopStartFrame);
  int frame = 0;
  while (frames.Next(frame)) {
    // The handle is resolved again for each frame, because the renderer may be gone after a wait.
    if (auto* r = s->freezeRenderer.Get()) r->sprite = s->freezeFrames[static_cast<size_t>(frame)];
    clientFrame = frame;
    co_await engine::WaitSeconds(s->frameSpeed);
  }
  // Clears the id once the frames run out, so a later ShowFreeze does not try to stop a finished
  // routine.
  animRoutine_ = 0;
}

// --- dizziness ---

void PlayerDizzyVisual::Awake() {
  if (auto* root = dizzyEffectRoot.Get()) root->SetActive(false);
}

void PlayerDizzyVisual::ShowDizzy(bool dizzy) {
  // Runs for both values, so repeated calls with true never leave two loops turning the stars.
  if (animRoutine_) StopRoutine(animRoutine_);
  animRoutine_ = 0;
  if (auto* root = dizzyEffectRoot.Get()) root->SetActive(dizzy);
  if (dizzy) animRoutine_ = StartRoutine(AnimRoutine());
}

// Has no end of its own once it has renderers; ShowDizzy stops it through the stored id. Angle and
// frame are members that nothing here resets, so the next dizziness goes on from where the last
// one stopped.
engine::Routine PlayerDizzyVisual::AnimRoutine() {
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
    // The wrap keeps the index valid for the next pass: with 3 frames it runs 0, 1, 2, 0. All
    // renderers show the same frame within a pass.
    if (!dizzyFrames.empty()) clientFrame = (clientFrame + 1) % static_cast<int>(dizzyFrames.size());
    co_await engine::WaitSeconds(frameSpeed);
  }
}

// --- mojo deck ---

void MojoDeckLook::ShowMojoDeck(bool active) {
  if (auto* fx = gameObject().GetComponentInChildren<MojoDeckVisual>(true)) fx->SetActive(active);
}

}  // namespace tdw
