/*
 * Compares the manager's three holders with the set of ships already marked, a few times a second,
 * and sets or clears sprite overrides to match. LateUpdate only keeps the pace; Apply does the
 * work from the current values, so it needs no notice when a box changes hands.
 */
#include "game/events/view/WinterGiftBoxLook.h"

#include <algorithm>
#include <array>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/events/WinterEventManager.h"
#include "game/maps/view/ShipSpriteController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

// Looked up afresh by network id on each step, so no pointer to a ship is kept that could be
// destroyed in between.
ShipSpriteController* ControllerOf(engine::World& world, uint32_t netId) {
  net::NetworkIdentity* id = net::NetworkClient::For(world).FindSpawned(netId);
  engine::GameObject* ship = id ? id->Owner() : nullptr;
  return ship && !ship->Destroyed() ? ship->GetComponent<ShipSpriteController>() : nullptr;
}

}  // namespace

WinterGiftBoxLook* WinterGiftBoxLook::AttachTo(WinterEventManager& manager) {
  if (auto* existing = manager.GetComponent<WinterGiftBoxLook>()) return existing;
  return manager.gameObject().AddComponent<WinterGiftBoxLook>();
}

void WinterGiftBoxLook::LateUpdate() {
  if (DedicatedServer::ActiveIn(world())) return;
  const double now = world().time().unscaledTime;
  if (now < nextGiftVisual) return;
  nextGiftVisual = now + kStepSeconds;
  Apply();
}

void WinterGiftBoxLook::Apply() {
  auto* m = GetComponent<WinterEventManager>();
  if (!m) return;
  const bool active = m->eventActive.Value();
  const std::array<uint32_t, 3> holders = {m->giftHolder0.Value(), m->giftHolder1.Value(), m->giftHolder2.Value()};
  if (active)
    for (uint32_t id : holders) {
      // Zero marks a slot without a carrier.
      if (id == 0) continue;
      ShipSpriteController* c = ControllerOf(world(), id);
      if (!c) continue;
      if (!c->HasOverride()) c->SetOverride(m->giftBoxSprites, m->giftBoxFps);
      giftVisualApplied.insert(id);
    }
  // Ids are collected first and erased afterwards, because erasing from the set inside the range
  // loop would invalidate its iterator.
  giftVisualScratch.clear();
  for (uint32_t id : giftVisualApplied)
    if (!active || std::find(holders.begin(), holders.end(), id) == holders.end()) giftVisualScratch.push_back(id);
  for (uint32_t id : giftVisualScratch) {
    // The id is erased even when the ship is gone, so the set does not fill with dead ids.
    if (ShipSpriteController* c = ControllerOf(world(), id)) c->ClearOverride();
    giftVisualApplied.erase(id);
  }
}

}  // namespace tdw
