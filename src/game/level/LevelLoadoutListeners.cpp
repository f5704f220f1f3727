/*
 * Boarding follows the same novice rules as cannon fire: a refusal is written through the event's
 * blocked pointer, and a started fight counts as an attack on a player.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/level/LevelModule.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/LoadoutEvents.h"

namespace tdw::LevelModule {

void ListenToLoadout(engine::World& world) {
  GameEvent<BoardingAttackBlocked>::Subscribe(world, [](const BoardingAttackBlocked& e) {
    // The flag is set but never cleared here, so a refusal already written stands.
    if (PlayerLevelOnline::ServerBlocksAttack(e.attacker, e.target, true)) *e.blocked = true;
  });
  GameEvent<BoardingFightStarted>::Subscribe(
      world, [](const BoardingFightStarted& e) { PlayerLevelOnline::ServerOnAttackedPlayer(e.attacker, e.target); });
}

}  // namespace tdw::LevelModule
