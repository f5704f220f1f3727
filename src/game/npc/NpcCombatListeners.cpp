// What the harpoon hears from cannon combat: a ship that starts a cannon attack lets go of
// its harpoon.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/npc/NpcModule.h"
#include "game/npc/PlayerHarpoonOnline.h"

namespace tdw::NpcModule {

void ListenToCombat(engine::World& world) {
  GameEvent<CannonAttackStarted>::Subscribe(world, [](const CannonAttackStarted& e) {
    if (auto* harpoon = e.ship ? e.ship->GetComponent<PlayerHarpoonOnline>() : nullptr) harpoon->StopHarpoonServer();
  });
}

}  // namespace tdw::NpcModule
