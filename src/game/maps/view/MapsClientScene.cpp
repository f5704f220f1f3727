// The maps' part of the client's game scene (declared in MapsModule.h): views only.
#include "engine/World.h"
#include "game/maps/MapsModule.h"
#include "game/maps/view/ClickMarker.h"

namespace tdw::MapsModule {

void InstallClientScene(engine::World& world) { ClickMarker::BuildTargetMarker(world); }

}  // namespace tdw::MapsModule
