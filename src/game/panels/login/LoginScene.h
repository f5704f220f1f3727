#pragma once
// The client's login scene ("Login") and the game scene it leads to ("Game"). The login
// screen's objects carry the names the screen's controller and its later skin look for;
// their look here is the toolkit's plain one.
#include "game/common/SceneNames.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class Camera;
}

namespace tdw {

// Builds the login screen and the scene loader into the world. The scenes "Login" and
// "Client" are registered by the client's boot (network/ClientBoot.cpp), which makes the
// objects every client world keeps (login data, network manager) just before.
void BuildLoginScene(engine::World& world);

// The saved-account row's template; the module list registers it.
void InstallLoginTemplates(engine::World& world);

// The game scene's own objects: the main camera and the HUD canvas. The module list
// (network/GameModules) adds every feature's objects after them, finding these two through
// GameSceneCamera/GameSceneHud.
void BuildGameSceneBase(engine::World& world);
render::Camera* GameSceneCamera(engine::World& world);
engine::GameObject* GameSceneHud(engine::World& world);

}  // namespace tdw
