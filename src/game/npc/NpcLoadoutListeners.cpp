/*
 * Hooks the start of a ship's repair in one world so that its harpoon stops on the server; ships
 * without a harpoon component are passed over.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/npc/NpcModule.h"
#include "game/npc/PlayerHarpoonOnline.h"

namespace tdw::NpcModule {

void ListenToLoadout(engine::World& world) {
  GameEvent<ShipRepairStarting>::Subscribe(world, [](const ShipRepairStarting& e) {
    if (auto* harpoon = e.ship->GetComponent<PlayerHarpoonOnline>()) harpoon->StopHarpoonServer();
  });
}

}  // namespace tdw::NpcModule
