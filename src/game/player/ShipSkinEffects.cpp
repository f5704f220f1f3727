/*
 * Switches the decorative skin effects of a ship. The two SetFor methods add their component on
 * the first switch-on and only toggle it afterwards, so switching off a ship that lacks the effect
 * creates nothing.
 */
#include "game/player/ShipSkinEffects.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "net/NetworkClient.h"

namespace tdw {

bool ClientRunsIn(const engine::Component& c) {
  auto* client = c.world().FindService<net::NetworkClient>();
  return client && client->active();
}

// --- champion trail ---

void ChampionTrailEffect::SetFor(engine::GameObject& ship, bool on) {
  auto* trail = ship.GetComponent<ChampionTrailEffect>();
  if (on) {
    if (!trail) trail = ship.AddComponent<ChampionTrailEffect>();
    trail->SetEnabled(true);
  } else if (trail && !trail->alwaysOn) {
    // A trail marked alwaysOn never gets here, so it survives the change to a skin without one.
    trail->SetEnabled(false);
  }
}

void ChampionTrailEffect::OnEnable() {
  if (!ClientRunsIn(*this)) SetEnabled(false);
}

// --- ghost look ---

void ShipSkinGhostEffect::SetFor(engine::GameObject& ship, bool on, const ShipSkinDefinition* skin) {
  auto* ghost = ship.GetComponent<ShipSkinGhostEffect>();
  if (on) {
    if (!ghost) ghost = ship.AddComponent<ShipSkinGhostEffect>();
    ghost->def = skin;
    ghost->SetEnabled(true);
  } else if (ghost && ghost->enabled()) {
    ghost->SetEnabled(false);
  }
}

void ShipSkinGhostEffect::OnEnable() {
  if (!ClientRunsIn(*this)) SetEnabled(false);
}

// --- sparkles ---

void ShipSkinSparkleEffect::Awake() { SetEnabled(active); }

void ShipSkinSparkleEffect::SetActive(bool on, render::Color color) {
  // The choice is recorded as well as applied, so that an Awake running later repeats it instead
  // of undoing it.
  active = on;
  currentColor = color;
  SetEnabled(on);
  trailTimer = 0;
  idleTimer = 0;
}

}  // namespace tdw
