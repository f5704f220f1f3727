// The client program's start: its first scene is the login screen ("Client", and "Login" when
// a session ends). Before the screen is built, a client world gets the objects it keeps from
// then on: who logs in, and the game's network manager, which loads the game scene once
// connected. The wiring makes them here so that the screen, a view, needs none of it.
#include "game/network/ClientBoot.h"

#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/network/GameModules.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/panels/login/LoginScene.h"
#include "game/player/ClientLoginData.h"

namespace tdw {

namespace {

void EnsureClientServices(engine::World& w) {
  if (!ClientLoginData::Instance()) w.CreateObject("[ClientLoginData]")->AddComponent<ClientLoginData>();
  if (!net::NetworkManager::Instance()) {
    auto* m = w.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    m->playerPrefab = "Player";
    m->clientGameScene = kGameSceneName;
  }
}

void BuildClientLoginScene(engine::World& w) {
  {
    engine::World::Scope scope(w);
    EnsureClientServices(w);
  }
  BuildLoginScene(w);
}

}  // namespace

void StartClient(engine::World& world) {
  engine::World::Scope scope(world);
  GameModules::InstallClient(world);
  world.RegisterScene(kLoginSceneName, BuildClientLoginScene);
  world.RegisterScene("Client", BuildClientLoginScene);
}

}  // namespace tdw
