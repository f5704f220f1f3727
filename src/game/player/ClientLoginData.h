#pragma once
// Who logs in to the game server: written by the login screen (or a bot / the host test),
// read by the login command. One instance per client world, kept across scene loads.
#include <string>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class ClientLoginData : public engine::Component, public engine::WorldSingleton<ClientLoginData> {
 public:
  std::string playerName = "Player";
  int accountId = 0;
  std::string token;
  // The last connection ended before the game server answered; the login screen says so.
  bool gameServerUnreachable = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
