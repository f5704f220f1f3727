/*
 * Plays the poison animation over ships. An event starts Play, which takes a renderer from the
 * pool and lists the animation as active; Update then moves each one through the manager's frames,
 * following the ship at each frame change. End puts the renderer back in the pool, so finished
 * animations leave objects to reuse.
 */
#include "game/events/view/KrakenPoisonFx.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/KrakenViewEvents.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
constexpr size_t kWarmAnimations = 16;
constexpr int kOrderAboveShip = 10;
// The frames are drawn small; over a ship they show at this scale.
constexpr float kFxScale = 2.5f;
}  // namespace

// Calling it again for the same manager returns the component already there, so the event is not
// subscribed to twice.
KrakenPoisonFx* KrakenPoisonFx::AttachTo(KrakenEventManager& manager) {
  if (auto* existing = manager.GetComponent<KrakenPoisonFx>()) return existing;
  return manager.gameObject().AddComponent<KrakenPoisonFx>();
}

void KrakenPoisonFx::Awake() {
  active_.reserve(kWarmAnimations);
  poisonFxPool.reserve(kWarmAnimations);
  started_ = ViewEvent<KrakenPoisonAnimationStarted>::Subscribe(
      world(), [this](const KrakenPoisonAnimationStarted& e) { Play(e.ship, e.manager); });
}

render::SpriteRenderer* KrakenPoisonFx::TakeRenderer() {
  // Pooled renderers destroyed meanwhile are dropped; the first live one is woken.
  while (!poisonFxPool.empty()) {
    render::SpriteRenderer* r = poisonFxPool.back().Get();
    poisonFxPool.pop_back();
    if (r && !r->Destroyed()) {
      r->gameObject().SetActive(true);
      return r;
    }
  }
  engine::GameObject* g = world().CreateObject("PoisonFx");
  // Set only on creation; a pooled renderer keeps this scale.
  g->transform().localScale = {kFxScale, kFxScale, 1};
  return g->AddComponent<render::SpriteRenderer>();
}

void KrakenPoisonFx::Play(engine::GameObject& ship, const KrakenEventManager& manager) {
  if (DedicatedServer::ActiveIn(world()) || manager.poisonFrames.empty()) return;
  render::SpriteRenderer* r = TakeRenderer();
  if (auto* hull = ship.GetComponentInChildren<render::SpriteRenderer>()) {
    r->sortingLayer = hull->sortingLayer;
    r->sortingOrder = hull->sortingOrder + kOrderAboveShip;
  }
  // Worked out on the first play and then shared by all animations here. The floor of one frame a
  // second avoids a division by zero.
  if (poisonFrameWait < 0) poisonFrameWait = 1.0 / std::max(1.0f, manager.poisonFps);
  Anim a{&ship, r, &manager, 0, world().time().time + poisonFrameWait};
  // The first frame shows at once. If the ship is already gone or inactive, the renderer goes
  // straight back to the pool.
  if (!Show(a)) {
    End(a);
    return;
  }
  active_.push_back(a);
}

bool KrakenPoisonFx::Show(Anim& a) {
  engine::GameObject* ship = a.ship.Get();
  render::SpriteRenderer* r = a.renderer.Get();
  if (!ship || ship->Destroyed() || !ship->activeInHierarchy() || !r || !a.manager) return false;
  r->transform().SetPosition(ship->transform().position());
  // The index is not checked here: Play has ruled out an empty list and Update tests the frame
  // before calling.
  r->sprite = a.manager->poisonFrames[a.frame];
  return true;
}

void KrakenPoisonFx::End(Anim& a) {
  if (render::SpriteRenderer* r = a.renderer.Get(); r && !r->Destroyed()) {
    r->gameObject().SetActive(false);
    poisonFxPool.push_back(a.renderer);
  }
}

void KrakenPoisonFx::Update() {
  const double now = world().time().time;
  for (size_t i = 0; i < active_.size();) {
    Anim& a = active_[i];
    bool alive = true;
    // Adding the wait to `next`, not to the current time, keeps the pace after a slow update. With
    // a wait of 0.1 and `next` at 1.0, an update at 1.25 advances three frames and leaves `next`
    // at 1.3.
    while (alive && now >= a.next) {
      ++a.frame;
      a.next += poisonFrameWait;
      alive = a.manager && a.frame < a.manager->poisonFrames.size() && Show(a);
    }
    if (alive) {
      ++i;
      continue;
    }
    End(a);
    // The index stays put, since the following animation moves into this slot.
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// An entry is null if its renderer's handle no longer resolves.
std::vector<render::SpriteRenderer*> KrakenPoisonFx::PlayingRenderers() const {
  std::vector<render::SpriteRenderer*> out;
  for (const auto& a : active_) out.push_back(a.renderer.Get());
  return out;
}

}  // namespace tdw
