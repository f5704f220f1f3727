#include "game/panels/PanelsModule.h"

#include "engine/World.h"
#include "game/panels/GameHud.h"
#include "game/panels/LoginScene.h"
#include "game/panels/MapChangeHud.h"
#include "game/panels/MapTitleUI.h"
#include "game/panels/TooltipUI.h"
#include "game/panels/UiScaleManager.h"
#include "game/panels/WorldMapUI.h"

namespace tdw::PanelsModule {

void InstallClient(engine::World& world) { UiScaleManager::Boot(world); }

void InstallHud(engine::World& world) {
  if (!world.hasGraphicsDevice()) return;
  BuildGameHud(world);
  BuildMapTitle(world);
  BuildWorldMap(world);
}

void InstallOverlays(engine::World& world) {
  if (engine::GameObject* hud = GameSceneHud(world)) BuildMapChangeHud(world, hud);
  BuildTooltip(world);
}

}  // namespace tdw::PanelsModule
