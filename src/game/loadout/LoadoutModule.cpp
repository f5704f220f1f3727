/*
 * Ties the loadout components to world events: a handler looks up the component it needs on the
 * event's ship and does nothing when the ship lacks it. InstallShared guards itself with a flag
 * kept in the world, while InstallServer subscribes on every call and so must run once per world.
 */
#include "game/loadout/LoadoutModule.h"

#include "engine/World.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/player/BattlePointFactors.h"
#include "game/player/PlayerEvents.h"

namespace tdw::LoadoutModule {

namespace {
struct Installed {
  bool done = false;
};
}  // namespace

void InstallShared(engine::World& world) {
  // The flag belongs to the world, not the process, so a second world still gets its own
  // subscriptions.
  auto& installed = world.Service<Installed>();
  if (installed.done) return;
  installed.done = true;
  // Repairman John runs as long as the premium does.
  GameEvent<PremiumExtended>::Subscribe(world, [](const PremiumExtended& e) {
    if (auto* buffs = e.ship ? e.ship->GetComponent<PlayerTimedBuffOnline>() : nullptr)
      buffs->ServerSyncRepairmanJohnToPremium();
  });
  GameEvent<PremiumExpiryShown>::Subscribe(world, [](const PremiumExpiryShown& e) {
    if (auto* buffs = e.ship ? e.ship->GetComponent<PlayerTimedBuffOnline>() : nullptr) buffs->ClientRefreshSupportUI();
  });
  // Without a skin component the factor is 1.0, which leaves a product unchanged.
  world.Service<BattlePointFactors>().skin = [](const engine::GameObject& ship) {
    auto* skin = ship.GetComponent<ShipSkinBonusManager>();
    return skin ? skin->GetBpMultiplier() : 1.0f;
  };
}

void InstallServer(engine::World& world) {
  ListenToPlayerDamage(world);
  ListenToMaps(world);
  // Damage breaks off a repair under way.
  GameEvent<PlayerShipDamaged>::Subscribe(world, [](const PlayerShipDamaged& e) {
    if (auto* repair = e.ship->GetComponent<PlayerRepairOnline>()) repair->ServerCancelRepairByDamage();
  });
}

}  // namespace tdw::LoadoutModule
