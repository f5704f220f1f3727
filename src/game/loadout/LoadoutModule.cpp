#include "game/loadout/LoadoutModule.h"

#include "engine/World.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerEvents.h"

namespace tdw::LoadoutModule {

namespace {
struct Installed {
  bool done = false;
};
}  // namespace

void InstallShared(engine::World& world) {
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
}

}  // namespace tdw::LoadoutModule
