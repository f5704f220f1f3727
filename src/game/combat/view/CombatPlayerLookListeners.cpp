// How a player ship's hit points show on its look (declared in CombatModule.h): the flames
// follow the hit points and go out as it sinks, its hit and explosion play, and while it lies
// sunk its own renderers and canvases are hidden but the sinking explosion (and a fire or hit
// still playing) stays in sight.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatModule.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/player/ShipLookEvents.h"
#include "render/Drawable.h"
#include "ui/Canvas.h"

namespace tdw::CombatModule {

namespace {
struct PlayerLookListeners {
  ViewSubscription ratio, fireOut, hit, explosion, dead;
};

ShipFireEffect* Fire(engine::GameObject* ship) { return ship ? ship->GetComponentInChildren<ShipFireEffect>(true) : nullptr; }
}  // namespace

void ListenToPlayerLooks(engine::World& world) {
  auto& l = world.Service<PlayerLookListeners>();
  if (l.ratio.Active()) return;
  l.ratio = ViewEvent<ShipHpRatioShown>::Subscribe(world, [](const ShipHpRatioShown& e) {
    if (auto* fire = Fire(e.ship)) fire->UpdateFireState(e.ratio);
  });
  l.fireOut = ViewEvent<ShipFireStopped>::Subscribe(world, [](const ShipFireStopped& e) {
    if (auto* fire = Fire(e.ship)) fire->StopFire();
  });
  l.hit = ViewEvent<ShipHitShown>::Subscribe(world, [](const ShipHitShown& e) { ShipEffects::PlayHit(*e.ship); });
  l.explosion =
      ViewEvent<ShipExplosionShown>::Subscribe(world, [](const ShipExplosionShown& e) { ShipEffects::PlayExplosion(*e.ship); });
  l.dead = ViewEvent<ShipDeadLookShown>::Subscribe(world, [](const ShipDeadLookShown& e) {
    for (auto* r : e.ship->GetComponentsInChildren<render::Drawable>(true))
      if (!ShipEffects::CarriesEffect(r->gameObject())) r->SetEnabled(!e.dead);
    for (auto* c : e.ship->GetComponentsInChildren<ui::Canvas>(true)) c->SetEnabled(!e.dead);
  });
}

}  // namespace tdw::CombatModule
