#include "game/level/LevelModule.h"

#include "engine/World.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/QuestDatabase.h"

namespace tdw::LevelModule {

bool InstallShared(engine::World& world) {
  bool ok = QuestDatabase::Ensure(world);
  ok = MapLevelRequirementDatabase::Ensure(world) && ok;
  return ok;
}

}  // namespace tdw::LevelModule
