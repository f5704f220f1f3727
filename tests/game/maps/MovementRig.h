#pragma once
// A server world holding the authored maps and one client world over the in-memory
// transport, stepped by hand. The player ship is the real "Player" template, logged in as
// account 7, with a status stand-in the test switches by hand (and the test's extras).
#include <gtest/gtest.h>

#include <memory>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/PlayerShipLogin.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipPairAccess.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/TempDir.h"

namespace tdw::test {

// Statuses a test switches by hand, beside the template's hit points, freeze and smoke.
class TestShipStatus : public engine::Component, public ShipStatusSource {
 public:
  bool dead = false, frozen = false, dizzy = false, smoked = false, doomed = false;
  bool combat = false, autoAttacking = false;
  double secondsSinceDamage = 1e9;
  bool ShipIsDead() const override { return dead; }
  bool ShipIsFrozen() const override { return frozen; }
  bool ShipIsDizzy() const override { return dizzy; }
  bool ShipIsSmoked() const override { return smoked; }
  bool ShipIsDoomed() const override { return doomed; }
  bool ShipInActiveCombat() const override { return combat || autoAttacking; }
  bool ShipIsAutoAttacking() const override { return autoAttacking; }
  double ShipSecondsSinceLastDamage() const override { return secondsSinceDamage; }
};

// A computer ship: networked, on map 1/1, with its synchronised visual state and its mover,
// without a player's connection (computer ships have no template of their own yet).
inline engine::GameObject* MakeMapShip(engine::World& world, const char* name) {
  auto* g = world.CreateObject(name);
  g->AddComponent<net::NetworkIdentity>();
  auto* loc = g->AddComponent<MapLocationOnline>();
  loc->mapNumber = 1;
  loc->mapLayer = 1;
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovement>();
  return g;
}

inline void RegisterNpcPrefab(engine::World& w) {
  w.RegisterPrefab("Npc", [](engine::World& world) {
    auto* g = MakeMapShip(world, "Npc");
    g->GetComponent<ShipMovement>()->isNpc = true;
    return g;
  });
}

struct MovementRig : ShipPairAccess<MovementRig> {
  TempDir dir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server = MakeMapsWorld(LoginServerOptions(dir / "server", site.Url()));
  engine::World client{LoginClientOptions("client", dir / "client")};
  TidewatchNetworkManager* sm = nullptr;
  TidewatchNetworkManager* cm = nullptr;
  double dt = 1.0 / 50;

  explicit MovementRig(ShipSetup extra = {}) {
    sm = AddManager(*server, extra);
    cm = AddManager(client, extra);
    client.EnableLogCapture(true);
    {
      engine::World::Scope s(*server);
      sm->StartServer();
    }
    StartLoginClient(client, *cm, 7);
    EXPECT_TRUE(StepUntilLoggedIn([this] { Step(); }, [this] { return AtSea(*server, client); }))
        << "the ship logs in and its session loads";
    Step(2);
  }
  TidewatchNetworkManager* AddManager(engine::World& w, ShipSetup extra) {
    RegisterNpcPrefab(w);
    return AddShipManager(w, transport, [extra](engine::GameObject& g) {
      g.AddComponent<TestShipStatus>();
      if (extra) extra(g);
    });
  }
  TestShipStatus& Status() { return *ServerShip()->GetComponent<TestShipStatus>(); }
};

}  // namespace tdw::test
