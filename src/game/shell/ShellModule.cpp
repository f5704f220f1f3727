/*
 * Calls each shell part's own start function on the given world, split into three steps so the
 * caller can build the HUD between them. Nothing is stored here, and no step checks whether it ran
 * before.
 */
#include "game/shell/ShellModule.h"

#include "engine/World.h"
#include "game/shell/BackgroundRunManager.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/IslandShape.h"
#include "game/shell/MobileControls.h"
#include "game/shell/SceneAudio.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "game/shell/SeaVisualMode.h"
#include "game/shell/ServerTextTranslator.h"
#include "game/shell/VisionRangeCuller.h"

namespace tdw::ShellModule {

void InstallClient(engine::World& world) {
  // These parts start before the background manager because it reads what the control modes have
  // set by then.
  FogOfWar::Bootstrap(world);
  VisionRangeCuller::Manager::Bootstrap(world);
  SeaVisualMode::Bootstrap(world);
  ServerTextTranslator::Bootstrap(world);
  IslandShape::Bootstrap(world);
  MobileControls::Boot(world);
  // After the control modes: it reads the platform flags they set.
  BackgroundRunManager::Boot(world);
}

void InstallSeaCamera(engine::World& world) { BuildSeaCamera(world); }

void InstallClientScene(engine::World& world) {
  BuildGameSceneFrames(world);
  BuildSceneAudio(world);
}

}  // namespace tdw::ShellModule
