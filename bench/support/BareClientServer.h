#pragma once
// A server world with bare client transports on the in-memory network (no client worlds, for
// benchmarks of a thousand connections): each connection gets a ship of the real "Player"
// template, filled in by the benchmark before it joins, as a login does.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/network/GameModules.h"
#include "net/MemoryTransport.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/ServerBenchWorld.h"

namespace tdw::bench {

struct BareClientServer {
  ServerBenchWorld w;
  std::shared_ptr<net::MemoryNetwork> network = std::make_shared<net::MemoryNetwork>();
  std::vector<std::unique_ptr<net::MemoryClientTransport>> clients;
  double now = 0;

  explicit BareClientServer(const std::string& name) : w{name} { GameModules::InstallServer(*w.world); }

  // Starts the server, runs `started`, connects `connections` clients and gives each
  // connection its ship; `join(ship, index, connection)` runs before the ship joins.
  template <class Join, class Started = void (*)()>
  void Connect(int connections, Join&& join, Started&& started = [] {}) {
    auto* manager = w.world->CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    manager->transport = std::make_shared<net::MemoryTransport>(network);
    manager->StartServer();
    started();
    for (int i = 0; i < connections; ++i) {
      clients.push_back(std::make_unique<net::MemoryClientTransport>(network));
      clients.back()->Connect("server", manager->port);
    }
    Step();
    auto& server = net::NetworkServer::For(*w.world);
    int i = 0;
    for (const auto& [id, conn] : server.connections()) {
      engine::GameObject* ship = w.world->Instantiate("Player");
      ship->GetComponent<net::NetworkIdentity>()->SetPrefabId("Player");
      join(*ship, i++, *conn);
      server.SetClientReady(*conn);
      server.AddPlayerForConnection(*conn, ship);
    }
    Step();
    Drain();
  }
  void Step() { w.world->Step(1.0 / 60); }
  // The clients read what reached them, so nothing piles up in the network.
  void Drain() {
    std::vector<net::TransportEvent> events;
    now += 1.0 / 60;
    for (auto& c : clients) {
      events.clear();
      c->Poll(now, events);
    }
  }
};

}  // namespace tdw::bench
