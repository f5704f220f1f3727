/*
 * Plays the victory frames once through a routine that is given a pointer to activeRoutine_;
 * OnDisable stops it and hides the renderer, so no half-played frame stays visible.
 */
#include "game/combat/view/ShipVictoryEffect.h"

#include "engine/World.h"

namespace tdw {

void ShipVictoryEffect::Awake() {
  auto* r = Renderer();
  if (r && !victoryRenderer.Get()) victoryRenderer = r;
  if (!r) return;
  r->SetEnabled(false);
  auto& t = r->transform();
  t.localPosition = {victoryOffset.x, victoryOffset.y, t.localPosition.z};
}

void ShipVictoryEffect::PlayVictory() {
  // Counts requests, so it rises even when there is no renderer or no frames.
  ++plays;
  auto* r = Renderer();
  if (!r || victoryFrames.empty()) return;
  victoryRenderer = r;
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (activeRoutine_) StopRoutine(activeRoutine_);
  activeRoutine_ = StartRoutine(PlayFramesOnce(r, victoryFrames, victoryFps, orderInLayerWhenPlaying, &activeRoutine_));
}

void ShipVictoryEffect::OnDisable() {
  if (activeRoutine_) StopRoutine(activeRoutine_);
  activeRoutine_ = 0;
  if (auto* r = victoryRenderer.Get()) r->SetEnabled(false);
}

}  // namespace tdw
