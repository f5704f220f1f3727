#include "game/bonus_maps/BonusMapsModule.h"

#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"

namespace tdw::BonusMapsModule {

bool InstallShared(engine::World& world) { return EnsureBonusMapTable(world); }

}  // namespace tdw::BonusMapsModule
