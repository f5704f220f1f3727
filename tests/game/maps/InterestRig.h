#pragma once
// A server world holding the authored maps and client worlds over the in-memory transport,
// stepped by hand. Client i's player object is the real "Player" template, logged in as
// account i + 1; "MapShip" spawns more player ships without a connection, "MapNpc" computer
// ships, "MapNpcShip" a computer ship with a mover (and no follower) and "Manager" an object without a map location. The map location's own tests ask
// for bare player objects instead: the map location and hit points alone, never placed on
// a map, their fields sent at every change, and no login.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/PlayerShipLogin.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldMapData.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "support/TempDir.h"

namespace tdw::test {

using engine::Vec3;

enum class InterestPlayers { Template, Bare };

inline void RegisterPrefabs(engine::World& w, InterestPlayers players) {
  if (players == InterestPlayers::Template) {
    w.RegisterPrefab("MapShip", [](engine::World& world) { return world.Instantiate("Player"); });
  } else {
    w.RegisterPrefab("MapShip", [](engine::World& world) {
      auto* g = world.CreateObject("Ship");
      g->AddComponent<net::NetworkIdentity>();
      g->AddComponent<MapLocationOnline>()->syncInterval = 0;
      g->AddComponent<PlayerStatsOnline>();
      return g;
    });
  }
  w.RegisterPrefab("MapNpc", [](engine::World& world) {
    auto* g = world.CreateObject("Npc");
    g->AddComponent<net::NetworkIdentity>();
    g->AddComponent<MapLocationOnline>()->syncInterval = 0;
    g->AddComponent<NpcIdentityOnline>();
    return g;
  });
  w.RegisterPrefab("MapNpcShip", [](engine::World& world) {
    auto* g = world.CreateObject("NpcShip");
    g->AddComponent<net::NetworkIdentity>();
    g->AddComponent<MapLocationOnline>()->syncInterval = 0;
    g->AddComponent<NpcIdentityOnline>();
    g->AddComponent<ShipNetworkSync>();
    g->AddComponent<ShipMovement>()->isNpc = true;
    return g;
  });
  w.RegisterPrefab("Manager", [](engine::World& world) {
    auto* g = world.CreateObject("Manager");
    g->AddComponent<net::NetworkIdentity>();
    return g;
  });
}

struct InterestRig {
  TempDir dir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> network = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(network);
  engine::World server{LoginServerOptions(dir / "server", site.Url())};
  std::vector<std::unique_ptr<engine::World>> clients;
  MapInterestManagement* policy = nullptr;
  double dt = 1.0 / 60;

  InterestPlayers players;

  explicit InterestRig(int clientCount, InterestPlayers kind = InterestPlayers::Template) : players(kind) {
    server.EnableLogCapture(true);
    EXPECT_TRUE(EnsureWorldMaps(server));
    auto* sm = Manager(server);
    {
      engine::World::Scope s(server);
      policy = server.CreateObject("Interest")->AddComponent<MapInterestManagement>();
      sm->StartServer();
    }
    for (int i = 0; i < clientCount; ++i) {
      clients.push_back(std::make_unique<engine::World>(
          LoginClientOptions("client" + std::to_string(i), dir / ("client" + std::to_string(i)))));
      engine::World& c = *clients.back();
      auto* cm = Manager(c);
      if (players == InterestPlayers::Bare) {
        engine::World::Scope s(c);
        cm->StartClient();
        continue;
      }
      StartLoginClient(c, *static_cast<TidewatchNetworkManager*>(cm), i + 1);
      EXPECT_TRUE(StepUntilLoggedIn([this] { Step(); }, [this, &c] { return AtSea(server, c); }))
          << "client " << i << " logs in and its session loads";
    }
    Step(8);
  }
  net::NetworkManager* Manager(engine::World& w) {
    RegisterPrefabs(w, players);
    if (players == InterestPlayers::Template) return AddShipManager(w, transport, {});
    return AddTestNetworkManager(w, transport, "MapShip");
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
  // A ship goes where its mover puts it (the mover keeps applying its base position).
  void Place(engine::GameObject* g, int n, int l, float x, float y) {
    engine::World::Scope s(server);
    if (auto* mover = g->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition({x, y, 0});
    else g->transform().SetPosition({x, y, 0});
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
