// Combat's part of the client's game scene (declared in CombatModule.h): the shot stager and the
// floating numbers.
#include "engine/World.h"
#include "game/combat/CombatModule.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/DamagePopupSpawner.h"

namespace tdw::CombatModule {

void InstallClientScene(engine::World& world) {
  CombatVisualSpawner::Ensure(world);
  DamagePopupSpawner::Ensure(world);
}

}  // namespace tdw::CombatModule
