#include "game/maps/MapsModule.h"

#include "engine/World.h"
#include "game/maps/ClickMarker.h"
#include "game/maps/WorldMapData.h"

namespace tdw::MapsModule {

bool InstallShared(engine::World& world) { return EnsureWorldMaps(world); }

void InstallClientScene(engine::World& world) { ClickMarker::BuildTargetMarker(world); }

}  // namespace tdw::MapsModule
