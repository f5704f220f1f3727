// What cannon combat answers a player ship's hit points: the factor of a critical hit on it.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatModule.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/player/PlayerStatsHooks.h"

namespace tdw::CombatModule {

void AnswerPlayerStats(engine::World& world) {
  // The ship's own critical factor where it has a higher one, else the rules' factor.
  world.Service<PlayerStatsHooks>().critMultiplier = [](const engine::GameObject& ship) {
    if (auto* c = ship.GetComponent<PlayerCombatOnline>(); c && c->critMultiplier > 1.0f) return c->critMultiplier;
    return CombatRules::CritMultiplier;
  };
}

}  // namespace tdw::CombatModule
