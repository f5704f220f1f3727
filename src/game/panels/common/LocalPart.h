#pragma once
// A component of the local player's ship object on this client; null while the client has
// no local player yet.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

template <typename T>
T* LocalPart(engine::World& world) {
  auto* lp = net::NetworkClient::For(world).localPlayer();
  return lp ? lp->Owner()->GetComponent<T>() : nullptr;
}

}  // namespace tdw
