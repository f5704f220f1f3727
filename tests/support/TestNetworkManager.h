#pragma once
// The network manager of a test world: the given transport (in-memory in tests), the given
// player prefab, and the address "server" that the in-memory network answers on.
#include <memory>
#include <string>

#include "engine/World.h"
#include "net/NetworkManager.h"
#include "net/Transport.h"

namespace tdw::test {

template <class Manager = net::NetworkManager>
Manager* AddTestNetworkManager(engine::World& w, std::shared_ptr<net::Transport> transport, std::string playerPrefab) {
  engine::World::Scope scope(w);
  auto* m = w.CreateObject("NetworkManager")->AddComponent<Manager>();
  m->transport = std::move(transport);
  m->playerPrefab = std::move(playerPrefab);
  m->networkAddress = "server";
  return m;
}

}  // namespace tdw::test
