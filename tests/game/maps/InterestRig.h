#pragma once
// A server world and client worlds over the in-memory transport, stepped by hand, with
// ship, computer-ship and manager prefabs that carry a map location.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"

namespace tdw::test {

using engine::Vec3;


inline void RegisterPrefabs(engine::World& w) {
  w.RegisterPrefab("MapShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<net::NetworkIdentity>();
    g->AddComponent<MapLocationOnline>()->syncInterval = 0;
    g->AddComponent<PlayerStatsOnline>();
    return g;
  });
  w.RegisterPrefab("MapNpc", [](engine::World& world) {
    auto* g = world.CreateObject("Npc");
    g->AddComponent<net::NetworkIdentity>();
    g->AddComponent<MapLocationOnline>()->syncInterval = 0;
    g->AddComponent<NpcIdentityOnline>();
    return g;
  });
  w.RegisterPrefab("Manager", [](engine::World& world) {
    auto* g = world.CreateObject("Manager");
    g->AddComponent<net::NetworkIdentity>();
    return g;
  });
}

struct InterestRig {
  std::shared_ptr<net::MemoryNetwork> network = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(network);
  engine::World server{{.name = "server", .batchMode = true}};
  std::vector<std::unique_ptr<engine::World>> clients;
  MapInterestManagement* policy = nullptr;
  double dt = 1.0 / 60;

  explicit InterestRig(int clientCount) {
    Manager(server);
    {
      engine::World::Scope s(server);
      policy = server.CreateObject("Interest")->AddComponent<MapInterestManagement>();
    }
    for (int i = 0; i < clientCount; ++i) {
      clients.push_back(std::make_unique<engine::World>(engine::WorldOptions{.name = "client" + std::to_string(i)}));
      Manager(*clients.back());
    }
    Mgr(server)->StartServer();
    for (auto& c : clients) Mgr(*c)->StartClient();
    Step(8);
  }
  static net::NetworkManager* Manager(engine::World& w) {
    RegisterPrefabs(w);
    engine::World::Scope s(w);
    auto* m = w.CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    m->playerPrefab = "MapShip";
    m->networkAddress = "server";
    return m;
  }
  net::NetworkManager* Mgr(engine::World& w) {
    engine::World::Scope s(w);
    auto* m = net::NetworkManager::Instance();
    m->transport = transport;
    return m;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      server.Step(dt);
      for (auto& c : clients) c->Step(dt);
    }
  }
  void StepSeconds(double s) { Step(static_cast<int>(s / dt + 0.5)); }
  net::NetworkServer& S() { return net::NetworkServer::For(server); }
  net::NetworkClient& C(int i) { return net::NetworkClient::For(*clients[i]); }
  // The server's player object of a client.
  engine::GameObject* Ship(int i) {
    auto* lp = C(i).localPlayer();
    auto* id = lp ? S().FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  uint32_t ShipId(int i) { return C(i).localPlayer()->netId(); }
  bool Sees(int i, uint32_t netId) { return C(i).FindSpawned(netId) != nullptr; }
  void Place(engine::GameObject* g, int n, int l, float x, float y) {
    engine::World::Scope s(server);
    g->transform().SetPosition({x, y, 0});
    g->GetComponent<MapLocationOnline>()->ServerSetMap(n, l);
  }
  engine::GameObject* Spawn(const char* prefab, int n, int l, float x, float y) {
    engine::World::Scope s(server);
    auto* g = S().SpawnPrefab(prefab, nullptr, Vec3{x, y, 0});
    if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(n, l);
    return g;
  }
  static uint32_t NetId(engine::GameObject* g) { return g->GetComponent<net::NetworkIdentity>()->netId(); }
};

}  // namespace tdw::test
