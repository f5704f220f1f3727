#include "game/combat/CombatModule.h"

#include "engine/World.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/player/BattlePointFactors.h"

namespace tdw::CombatModule {

void InstallServer(engine::World& world) {
  CombatVisualSpawner::Ensure(world);
  ListenToSessionSave(world);
  // The clash event's battle-point bonus, and a sword holder's on top.
  world.Service<BattlePointFactors>().clash = [](const engine::GameObject& ship) {
    return ClashEventSettings::GetBpMultiplier(ClashSword::ServerIsHolder(&ship));
  };
}

// InstallClientScene builds views: it lives in view/CombatClientScene.cpp.

}  // namespace tdw::CombatModule
