/*
 * Marks a smoked attacker as held when boarding asks; it only ever writes true, so another
 * listener's hold stays in place.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/ItemsModule.h"
#include "game/items/SmokeBomb.h"
#include "game/loadout/LoadoutEvents.h"

namespace tdw::ItemsModule {

void ListenToLoadout(engine::World& world) {
  GameEvent<BoardingAttackerHeld>::Subscribe(world, [](const BoardingAttackerHeld& e) {
    if (SmokeBomb::IsSmoked(e.attacker)) *e.held = true;
  });
}

}  // namespace tdw::ItemsModule
