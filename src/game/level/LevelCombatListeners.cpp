// What levels and quests hear from cannon combat: novice protection refuses attacks on a
// protected player and ends for the attacker of a player, and a paid player kill counts for
// the killer's kill goals.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/level/LevelModule.h"
#include "game/level/LevelRules.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/MapRulesOnline.h"

namespace tdw::LevelModule {

// The clash sword spawns on the grid maps, the ones the level ladder opens.
static_assert(LevelRules::MaxMapNumberPerLevel.back() == MapRulesOnline::GridMapLast);

void ListenToCombat(engine::World& world) {
  GameEvent<PlayerAttackBlockAsked>::Subscribe(world, [](const PlayerAttackBlockAsked& e) {
    if (PlayerLevelOnline::ServerBlocksAttack(e.attacker, e.target, e.warn)) *e.blocked = true;
  });
  GameEvent<PlayerShipAttackStarted>::Subscribe(world, [](const PlayerShipAttackStarted& e) {
    PlayerLevelOnline::ServerOnAttackedPlayer(e.attacker, e.target);
  });
  GameEvent<PlayerKillPaid>::Subscribe(world, [](const PlayerKillPaid& e) {
    if (auto* quests = e.killer ? e.killer->GetComponent<PlayerQuestOnline>() : nullptr)
      quests->ServerNotifyKill(std::string(e.victimName), true);
  });
}

}  // namespace tdw::LevelModule
