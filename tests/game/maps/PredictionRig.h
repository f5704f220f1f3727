#pragma once
// A server world and one or more client worlds, all holding the authored maps, over the
// in-memory transport with an optional one-way latency, stepped by hand in lock step.
// The player ship is the real "Player" template (mover, input, statuses, the own-ship
// prediction, the remote follower, the hull and its fade), client i logged in as account
// i + 1, with the test's extras.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/PlayerShipLogin.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/TempDir.h"

namespace tdw::test {

using PredictShipSetup = ShipSetup;

struct PredictionRig {
  TempDir dir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net;
  std::shared_ptr<net::MemoryTransport> transport;
  std::unique_ptr<engine::World> server = MakeMapsWorld(LoginServerOptions(dir / "server", site.Url()));
  std::vector<std::unique_ptr<engine::World>> clients;
  TidewatchNetworkManager* sm = nullptr;
  double dt = 1.0 / 50;

  explicit PredictionRig(int clientCount = 1, double oneWayLatency = 0, PredictShipSetup extra = {})
      : net(std::make_shared<net::MemoryNetwork>(net::MemoryNetworkSettings{.latency = oneWayLatency})),
        transport(std::make_shared<net::MemoryTransport>(net)) {
    sm = AddShipManager(*server, transport, extra);
    {
      engine::World::Scope s(*server);
      sm->StartServer();
    }
    for (int i = 0; i < clientCount; ++i) {
      engine::WorldOptions o = LoginClientOptions("client", dir / ("client" + std::to_string(i)));
      clients.push_back(MakeMapsWorld(std::move(o)));
      engine::World& c = *clients.back();
      StartLoginClient(c, *AddShipManager(c, transport, extra), i + 1);
      EXPECT_TRUE(StepUntilLoggedIn([this] { Step(); }, [this, &c] { return AtSea(*server, c); }))
          << "client " << i << " logs in and its session loads";
    }
    Step(4 + static_cast<int>(oneWayLatency * 4 / dt));
  }
  engine::World& client(int i = 0) { return *clients[static_cast<size_t>(i)]; }
  // One frame of every world; after each client frame `perClientFrame` may look at it.
  void Step(int frames = 1, const std::function<void()>& perFrame = {}) {
    for (int i = 0; i < frames; ++i) {
      server->Step(dt);
      for (auto& c : clients) c->Step(dt);
      if (perFrame) perFrame();
    }
  }
  net::NetworkServer& S() { return net::NetworkServer::For(*server); }
  net::NetworkClient& C(int i = 0) { return net::NetworkClient::For(client(i)); }
  engine::GameObject* ClientShip(int i = 0) {
    auto* lp = C(i).localPlayer();
    return lp ? lp->Owner() : nullptr;
  }
  engine::GameObject* ServerShip(int i = 0) {
    auto* lp = C(i).localPlayer();
    if (!lp) return nullptr;
    auto* id = S().FindSpawned(lp->netId());
    return id ? id->Owner() : nullptr;
  }
  // Client `viewer`'s copy of client `owner`'s ship.
  engine::GameObject* ObservedShip(int viewer, int owner) {
    auto* lp = C(owner).localPlayer();
    if (!lp) return nullptr;
    auto* id = C(viewer).FindSpawned(lp->netId());
    return id ? id->Owner() : nullptr;
  }
  ShipMovement& SM(int i = 0) { return *ServerShip(i)->GetComponent<ShipMovement>(); }
  ShipMovement& CM(int i = 0) { return *ClientShip(i)->GetComponent<ShipMovement>(); }
  ShipMovementInput& CI(int i = 0) { return *ClientShip(i)->GetComponent<ShipMovementInput>(); }
  ShipLocalPrediction& P(int i = 0) { return *ClientShip(i)->GetComponent<ShipLocalPrediction>(); }
  engine::Vec2 Shown(int i = 0) { return ClientShip(i)->transform().position().xy(); }
  engine::Vec2 OnMap(int n, int l, engine::Vec2 rel) {
    engine::World::Scope s(*server);
    return MapGridLayout::Instance()->GetMapBounds(n, l).min().xy() + rel;
  }
  // Teleports the ship on the server and waits until the owner stands there, idle.
  void Teleport(engine::Vec2 p, int i = 0) {
    {
      engine::World::Scope s(*server);
      SM(i).ServerClearTargetPosition({p.x, p.y, 0});
    }
    Step(4 + static_cast<int>(net->settings().latency * 2 / dt));
    engine::World::Scope s(client(i));
    P(i).SnapToServerNow();
  }
  void PlaceOnMap(int n, int l, engine::Vec2 p, int i = 0) {
    {
      engine::World::Scope s(*server);
      ServerShip(i)->GetComponent<MapLocationOnline>()->ServerSetMap(n, l);
    }
    Teleport(p, i);
  }
  bool Send(engine::Vec2 to, int i = 0) {
    engine::World::Scope s(client(i));
    return CI(i).SendMoveCommand({to.x, to.y, 0});
  }
};

}  // namespace tdw::test
