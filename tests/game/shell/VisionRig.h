#pragma once
// A dedicated server world and one client world over the in-memory transport, stepped by
// hand, for the vision, fog and culling tests. A ship is a networked object with the mover,
// a counter the server keeps raising (its synchronised field shows that state keeps
// arriving) and a hull sprite on a child object.
#include <gtest/gtest.h>

#include <memory>

#include "engine/World.h"
#include "game/maps/ShipMovement.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "render/SpriteRenderer.h"
#include "support/TestNetworkManager.h"

namespace tdw::test {

// Counts frames on the server into a synchronised field, and on the client counts its own
// updates: logic that must go on while the ship is not drawn.
class VisionProbe : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(VisionProbe);

 public:
  VisionProbe() { syncInterval = 0; }
  SyncVar<int32_t> serverTicks{this, 0, &VisionProbe::OnTicks};
  int ticksReceived = 0;
  int clientUpdates = 0;

 protected:
  void Update() override {
    if (isServer()) serverTicks = serverTicks.Value() + 1;
    else ++clientUpdates;
  }

 private:
  void OnTicks(int32_t, int32_t) { ++ticksReceived; }
};

inline void RegisterVisionShip(engine::World& w) {
  w.RegisterPrefab("Ship", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<net::NetworkIdentity>();
    g->AddComponent<ShipMovement>();
    g->AddComponent<ShipDistanceFade>();
    g->AddComponent<VisionProbe>();
    auto* hull = world.CreateObject("Hull", g);
    hull->AddComponent<render::SpriteRenderer>();
    return g;
  });
}

struct VisionRig {
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  engine::World server{{.name = "server", .batchMode = true, .noGraphics = true}};
  engine::World client;
  net::NetworkManager* sm = nullptr;
  net::NetworkManager* cm = nullptr;
  double dt = 1.0 / 60;

  explicit VisionRig(engine::WorldOptions clientOptions = {.name = "client"}) : client(std::move(clientOptions)) {
    server.EnableLogCapture(true);
    client.EnableLogCapture(true);
    sm = AddManager(server);
    cm = AddManager(client);
    {
      engine::World::Scope s(server);
      sm->StartServer();
    }
    {
      engine::World::Scope s(client);
      cm->StartClient();
    }
    Step(8);
  }
  net::NetworkManager* AddManager(engine::World& w) {
    RegisterVisionShip(w);
    return AddTestNetworkManager(w, transport, "Ship");
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      server.Step(dt);
      client.Step(dt);
    }
  }
  net::NetworkServer& S() { return net::NetworkServer::For(server); }
  net::NetworkClient& C() { return net::NetworkClient::For(client); }
  engine::GameObject* ClientShip() {
    auto* lp = C().localPlayer();
    return lp ? lp->Owner() : nullptr;
  }
  engine::GameObject* ServerShip() {
    auto* lp = C().localPlayer();
    auto* id = lp ? S().FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  // The client's copy of a server object.
  engine::GameObject* OnClient(engine::GameObject* serverObject) {
    auto* id = serverObject ? serverObject->GetComponent<net::NetworkIdentity>() : nullptr;
    auto* c = id ? C().FindSpawned(id->netId()) : nullptr;
    return c ? c->Owner() : nullptr;
  }
  // Places a server ship; the client follows through the mover's synchronised position.
  void Place(engine::GameObject* serverShip, engine::Vec2 p) {
    engine::World::Scope s(server);
    serverShip->transform().SetPosition({p.x, p.y, 0});
    serverShip->GetComponent<ShipMovement>()->basePos = p;
  }
  engine::GameObject* SpawnShip(engine::Vec2 p) {
    engine::World::Scope s(server);
    auto* g = S().SpawnPrefab("Ship", nullptr, engine::Vec3{p.x, p.y, 0});
    Place(g, p);
    return g;
  }
};

}  // namespace tdw::test
