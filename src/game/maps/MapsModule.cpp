#include "game/maps/MapsModule.h"

#include "engine/World.h"
#include "game/maps/WorldMapData.h"

namespace tdw::MapsModule {

bool InstallShared(engine::World& world) { return EnsureWorldMaps(world); }

// InstallClientScene builds views: it lives in view/MapsClientScene.cpp.

}  // namespace tdw::MapsModule
