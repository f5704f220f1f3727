/*
 * Turns each gift-points event into one floating number. Awake subscribes, and the handler passes
 * the holder's id and the points to Show, which finds the ship and restyles a pop-up rented from
 * the scene's spawner.
 */
#include "game/events/view/WinterGiftPoints.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/events/WinterEventManager.h"
#include "game/events/WinterGiftEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Text.h"

namespace tdw {

WinterGiftPoints* WinterGiftPoints::AttachTo(WinterEventManager& manager) {
  if (auto* existing = manager.GetComponent<WinterGiftPoints>()) return existing;
  return manager.gameObject().AddComponent<WinterGiftPoints>();
}

void WinterGiftPoints::Awake() {
  // The handler captures this; the subscription is held in a member, so it belongs to the
  // component.
  shown_ = ViewEvent<WinterGiftPointsReceived>::Subscribe(world(), [this](const WinterGiftPointsReceived& e) {
    Show(e.holderNetId, e.points);
  });
}

DamagePopup* WinterGiftPoints::Show(uint32_t netId, int points) {
  net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(netId);
  engine::GameObject* ship = id ? id->Owner() : nullptr;
  DamagePopupSpawner* spawner = DamagePopupSpawner::Instance();
  if (!ship || ship->Destroyed() || !spawner || !spawner->hasPopupTemplate) return nullptr;
  // A number of its own, not the damage pool's: it lives longer and moves slower than a hit's,
  // and a pooled hit must not inherit that.
  DamagePopupPool own;
  DamagePopup* p = spawner->Rent(own, ship->transform().position() + engine::Vec3{0, kHeightAbove, 0}, false);
  // The pool is a local that dies when this method returns, so the pop-up must not keep a pointer
  // to it.
  p->ownerPool = nullptr;
  p->lifeTime = kLifeSeconds;
  p->moveSpeed = kSpeed;
  p->Setup(points, false, false, false);
  if (ui::Text* t = p->damageText.Get()) {
    t->text = "+" + std::to_string(points);
    t->color = kColor;
    // Multiplies the size the text already has, so it must run once per pop-up; a reused one would
    // grow by 2.4 each time.
    t->fontSize *= kFontScale;
    t->fontStyle = ui::FontStyle::Bold;
  }
  return p;
}

}  // namespace tdw
