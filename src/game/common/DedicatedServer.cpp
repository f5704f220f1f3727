/*
 * Feeds Decide with what one world says about its server, client and graphics device; a networking
 * service the world lacks counts as not active.
 */
#include "game/common/DedicatedServer.h"

#include "engine/Component.h"
#include "engine/World.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace tdw {

bool DedicatedServer::ActiveIn(const engine::World& world) {
  auto* server = world.FindService<net::NetworkServer>();
  auto* client = world.FindService<net::NetworkClient>();
  return Decide(server && server->active(), client && client->active(), world.hasGraphicsDevice());
}

bool DedicatedServer::Active() {
  auto* w = engine::World::Current();
  return w && ActiveIn(*w);
}

// A null component is allowed: the answer still comes back.
bool DedicatedServer::DisableIfDedicated(engine::Component* component) {
  bool active = Active();
  if (active && component) component->SetEnabled(false);
  return active;
}

}  // namespace tdw
