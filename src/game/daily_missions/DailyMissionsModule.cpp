/*
 * Makes sure the world has its catalogue and passes the result of Ensure on unchanged.
 */
#include "game/daily_missions/DailyMissionsModule.h"

#include "engine/World.h"
#include "game/daily_missions/DailyMissionDefinition.h"

namespace tdw::DailyMissionsModule {

bool InstallShared(engine::World& world) { return DailyMissionDefinition::Ensure(world); }

}  // namespace tdw::DailyMissionsModule
