/*
 * Plays an item's hit frames once over a target and then destroys its own object. Spawn builds the
 * object and sets its state; Update follows the target and steps the frames.
 */
#include "game/combat/view/HitEffectPlayer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
constexpr int kHitStrip = 13;  // the item hit frames among the combat strips
}

HitEffectPlayer* HitEffectPlayer::Spawn(const UsableItemDefinition* item, uint32_t targetNetId, engine::Vec3 fallback,
                                        float yOffset) {
  auto* w = engine::World::Current();
  if (!w || !item || item->hitEffectFrames.empty()) return nullptr;
  const SpriteFrameList& strip = CombatStrip(kHitStrip, item->itemId, item->hitEffectFrames);
  engine::GameObject* g = w->CreateObject("HitEffect");
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sortingLayer = 0;  // the default layer
  r->sortingOrder = kSortingOrder;
  if (!strip.empty()) r->sprite = strip.front();
  auto* fx = g->AddComponent<HitEffectPlayer>();
  // Just the address is kept, so the list must outlive the effect.
  fx->frames = &strip;
  fx->targetNetId = targetNetId;
  fx->fallback = fallback;
  fx->yOffset = yOffset;
  fx->sr = r;
  // Rates below 1 count as 1, which also rules out a division by zero; 10 frames a second gives
  // 0.1 s.
  fx->frameDuration = 1.0f / std::max(item->hitEffectAnimFps, 1.0f);
  // Places the effect at once, before its first Update.
  fx->Follow();
  return fx;
}

void HitEffectPlayer::Follow() {
  // Also used again if the target disappears during the animation.
  engine::Vec3 at = fallback;
  if (targetNetId != 0)
    if (auto* id = net::NetworkClient::For(world()).FindSpawned(targetNetId)) at = id->transform().position();
  at.y += yOffset;
  transform().SetPosition(at);
}

void HitEffectPlayer::Update() {
  if (done) return;
  Follow();
  timer += world().time().deltaTime;
  if (timer < frameDuration) return;
  timer -= frameDuration;  // the excess carries over; one frame at most per step
  const int count = frames ? static_cast<int>(frames->size()) : 0;
  // An empty or missing list ends here at the first step.
  if (++frameIndex >= count) {
    done = true;
    world().Destroy(&gameObject());
    return;
  }
  // A null frame leaves the previous picture up.
  if (auto* r = sr.Get(); r && (*frames)[static_cast<size_t>(frameIndex)])
    r->sprite = (*frames)[static_cast<size_t>(frameIndex)];
}

}  // namespace tdw
