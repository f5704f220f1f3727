#include "engine/GameObject.h"
#include "game/common/GameEvent.h"
#include "game/loadout/LoadoutModule.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/maps/MapEvents.h"

namespace tdw::LoadoutModule {

void ListenToMaps(engine::World& world) {
  // A repair without Repairman John holds the ship still: an accepted move order ends it.
  GameEvent<ShipMoveAccepted>::Subscribe(world, [](const ShipMoveAccepted& e) {
    if (auto* repair = e.ship ? e.ship->GetComponent<PlayerRepairOnline>() : nullptr)
      repair->ServerOnMoveCommandAccepted();
  });
}

}  // namespace tdw::LoadoutModule
