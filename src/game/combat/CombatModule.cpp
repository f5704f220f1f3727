#include "game/combat/CombatModule.h"

#include "engine/World.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/DamagePopupSpawner.h"

namespace tdw::CombatModule {

void InstallServer(engine::World& world) { CombatVisualSpawner::Ensure(world); }

void InstallClientScene(engine::World& world) {
  CombatVisualSpawner::Ensure(world);
  DamagePopupSpawner::Ensure(world);
}

}  // namespace tdw::CombatModule
