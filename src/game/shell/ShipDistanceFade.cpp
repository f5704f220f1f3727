/*
 * Moves one ship's alpha step by step towards a target taken from its distance to the local ship,
 * and writes it to the ship's sprites. Update paces the steps, ApplyDistanceFade works out the
 * alpha, and SetDistanceFadeAlpha writes it through a renderer list gathered on first use. Each
 * sprite's alpha at gathering is the base that later writes scale, so repeated fades do not add
 * up.
 */
#include "game/shell/ShipDistanceFade.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/LookoutVision.h"
#include "net/NetworkClient.h"
#include "render/SpriteRenderer.h"

namespace tdw {

// The stagger runs from 0 to just under 0.2 s. A remainder of 500 gives 0.1 s, so away from the
// edge that ship steps about every 0.3 s.
void ShipDistanceFade::Awake() {
  // Spreads the ships' fade steps over frames; drawn from the instance id so the world's
  // random sequence stays as it was.
  fadeStagger = 0.2f * static_cast<float>((InstanceId() * 2654435761u) % 1000u) / 1000.0f;
}

ShipMovement* ShipDistanceFade::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

PlayerStatsOnline* ShipDistanceFade::Stats() {
  if (!stats_) stats_ = GetComponent<PlayerStatsOnline>();
  return stats_.Get();
}

// Linear between the two distances: with full 10 and gone 20, a ship at 15 aims for 0.5. Testing
// both ends first means the division is not reached when they are equal.
float ShipDistanceFade::DistanceFadeTarget(float d, float full, float gone) {
  if (d <= full) return 1;
  if (d >= gone) return 0;
  return 1 - (d - full) / (gone - full);
}

void ShipDistanceFade::Update() {
  // The fade is a client's picture: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  const double now = world().time().unscaledTime;
  if (!fadeNearEdge && now < nextFadeTick) return;
  nextFadeTick = now + 0.2 + fadeStagger;
  ApplyDistanceFade();
}

void ShipDistanceFade::ApplyDistanceFade() {
  auto* client = world().FindService<net::NetworkClient>();
  if (!client || !client->active()) return;
  ShipMovement* mover = Mover();
  if (!mover) return;
  PlayerStatsOnline* stats = Stats();
  if (stats && stats->isDead) return;
  if (!mover->enableDistanceFade) {
    SetDistanceFadeAlpha(1);
    return;
  }
  if (mover->isLocalPlayer()) {
    currentDistanceFadeAlpha = 1;
    SetDistanceFadeAlpha(1);
    return;
  }
  // Looked up only while the handle is empty. Until there is a local ship, this one keeps its
  // alpha.
  if (!localShip_) {
    if (auto* lp = client->localPlayer()) localShip_ = lp->Owner();
  }
  engine::GameObject* local = localShip_.Get();
  if (!local) return;
  const float bonus = LookoutVision::BonusWorldIn(world());
  // The lookout bonus moves both distances alike, and gone stays at least 0.1 beyond full:
  // settings of 10 and 8 without a bonus give 10 and 10.1, so the fade range cannot turn around.
  const float full = bonus + std::max(mover->fadeFullVisibleDistance, 0.1f);
  const float gone = std::max(full + 0.1f, bonus + mover->fadeInvisibleDistance);
  const float d = engine::Vec2::Distance(local->transform().position().xy(), transform().position().xy());
  fadeNearEdge = std::fabs(d - gone) <= FadeEdgeBand;
  const double now = world().time().unscaledTime;
  // The first step has no earlier one to measure from and takes the frame's delta. Later steps use
  // the time since the last one, so pace does not depend on step frequency: speed 2 over 0.3 s
  // allows a change of up to 0.6.
  const float elapsed =
      lastFadeTickTime < 0 ? world().time().unscaledDeltaTime : static_cast<float>(now - lastFadeTickTime);
  lastFadeTickTime = now;
  const float target = DistanceFadeTarget(d, full, gone);
  const float before = currentDistanceFadeAlpha;
  const float maxStep = elapsed * std::max(mover->fadeSpeed, 0.1f);
  float alpha = before;
  if (alpha < target) alpha = std::min(target, alpha + maxStep);
  else alpha = std::max(target, alpha - maxStep);
  currentDistanceFadeAlpha = alpha;
  SetDistanceFadeAlpha(alpha);
  // Crossing 0.05 upwards means the ship is coming back into sight, so its bar is refreshed at
  // that step alone.
  if (before <= 0.05f && alpha > 0.05f && stats) stats->ForceRefreshHpBar();
}

void ShipDistanceFade::SetDistanceFadeAlpha(float a) {
  if (fadeRenderers.empty()) CacheDistanceFadeRenderers();
  if (fadeRenderers.empty()) return;
  // Compared with the last written alpha, not the last requested one, so tiny steps still add up
  // to a write. The starting value of -1 lets the first write through.
  if (std::fabs(a - lastWrittenFadeAlpha) < 0.004f) return;
  lastWrittenFadeAlpha = a;
  const bool hidden = a <= 0.001f;
  if (hidden != fadeVisualsOff) {
    fadeVisualsOff = hidden;
    for (FadeRenderer& f : fadeRenderers)
      if (auto* r = f.renderer.Get()) {
        if (hidden) r->SetEnabled(false);
        else if (!f.ownEffect) r->SetEnabled(true);
      }
    for (auto& n : fadeNameplates)
      if (auto* plate = n.Get()) plate->gameObject().SetActive(!hidden);
    if (hidden) return;
    // Own effects were left off by the loop above; their parts decide now which of them to show.
    for (auto& h : selfShownParts)
      if (auto* part = dynamic_cast<SelfShownRenderers*>(h.Get())) part->ShowSelfShownAgain();
  }
  if (hidden) return;
  for (FadeRenderer& f : fadeRenderers)
    if (auto* r = f.renderer.Get()) r->color.a = f.baseAlpha * a;
}

void ShipDistanceFade::CacheDistanceFadeRenderers() {
  fadeRenderers.clear();
  fadeNameplates.clear();
  selfShownParts.clear();
  const render::SpriteRenderer* hull = nullptr;
  if (auto* c = GetComponent<ShipSpriteController>()) hull = c->sr();
  std::vector<render::SpriteRenderer*> own;
  for (auto* part : gameObject().GetComponentsInChildren<SelfShownRenderers>(true)) {
    part->CollectSelfShownRenderers(own);
    if (auto* c = dynamic_cast<engine::Component*>(part)) selfShownParts.emplace_back(c);
  }
  for (auto* r : gameObject().GetComponentsInChildren<render::SpriteRenderer>(true)) {
    FadeRenderer f;
    f.renderer = r;
    // The list has to be taken while the sprites have their unfaded alpha, or a faded value would
    // become the base.
    f.baseAlpha = r->color.a;
    // The hull does not count as an own effect even if a part lists it, so the fade itself
    // switches it on again.
    f.ownEffect = r != hull && std::find(own.begin(), own.end(), r) != own.end();
    fadeRenderers.push_back(f);
  }
  for (auto* n : gameObject().GetComponentsInChildren<WorldNameplateLock>(true)) fadeNameplates.push_back(n);
}

}  // namespace tdw
