// What the loadout does for a player ship's hit points: the worn skin shows the hull's damaged
// look again where it may have changed.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/loadout/LoadoutModule.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsEvents.h"

namespace tdw::LoadoutModule {

void ListenToPlayerStats(engine::World& world) {
  struct Listening {};
  if (world.FindService<Listening>()) return;
  world.Service<Listening>();
  GameEvent<PlayerShipDamageLookChanged>::Subscribe(world, [](const PlayerShipDamageLookChanged& e) {
    if (auto* skin = e.ship->GetComponent<PlayerShipSkinOnline>()) skin->RefreshDamageState();
  });
}

}  // namespace tdw::LoadoutModule
