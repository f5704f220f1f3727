#include "game/data/DataModule.h"

#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/data/LocalizationManager.h"

namespace tdw::DataModule {

bool InstallTables(engine::World& world) {
  // Each table is tried even after a broken one, so one start reports every problem.
  bool ok = LocalizationManager::Boot(world);
  ok = EnsureLoadoutTables(world) && ok;
  ok = EnsureItemTable(world) && ok;
  return ok;
}

}  // namespace tdw::DataModule
