#include <gtest/gtest.h>

#include "net/NetworkDiagnostics.h"
#include "net/NetworkServer.h"
#include "net/StateBatch.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {
// Fields only, with a pace of its own for the owner: the owner's share of a change is sent
// apart from the other observers'.
class OwnerPacedPart : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(OwnerPacedPart);

 public:
  OwnerPacedPart() {
    syncInterval = 0;
    ownerSyncInterval = 0;
  }
  SyncVar<int32_t> speed{this, 0};
};

// The server world is a host; world a is a remote client.
struct HostRig : NetRig {
  TestShip* hostShip = nullptr;
  HostRig() {
    for (engine::World* w : {&server, &a})
      w->RegisterPrefab("PacedBoat", [](engine::World& world) {
        auto* g = world.CreateObject("PacedBoat");
        g->AddComponent<NetworkIdentity>();
        g->AddComponent<TestShip>();
        g->AddComponent<OwnerPacedPart>();
        return g;
      });
    EXPECT_TRUE(sm->StartHost());
    am->StartClient();
    Step(6);
    NetworkIdentity* lp = NetworkClient::For(server).localPlayer();
    hostShip = lp ? lp->Owner()->GetComponent<TestShip>() : nullptr;
  }
};
}  // namespace

TEST(HostMode, TheHostPlaysOnTheServersOwnObjects) {
  HostRig rig;
  ASSERT_NE(rig.hostShip, nullptr);
  NetworkIdentity* id = rig.hostShip->netIdentity();
  EXPECT_TRUE(id->isServer());
  EXPECT_TRUE(id->isClient());
  EXPECT_TRUE(id->isLocalPlayer());
  EXPECT_TRUE(id->isOwned());
  ASSERT_NE(id->connectionToClient(), nullptr);
  EXPECT_TRUE(id->connectionToClient()->isLocal());
  EXPECT_EQ(id->connectionToClient(), rig.S().localConnection());
  EXPECT_EQ(rig.S().spawned().size(), 2u);           // one object per player, shared by the host's client
  EXPECT_EQ(NetworkClient::For(rig.server).spawned().size(), 2u);
  EXPECT_EQ(rig.A().spawned().size(), 2u);
  EXPECT_EQ(rig.sm->events, (std::vector<std::string>{"startServer", "startClient", "serverConnect 0",
                                                      "clientConnect", "serverConnect 1", "serverAddPlayer 1",
                                                      "serverAddPlayer 0"}));
}

TEST(HostMode, CommandsRunDirectlyAndHooksAtOnce) {
  HostRig rig;
  ASSERT_NE(rig.hostShip, nullptr);
  rig.hostShip->journal.clear();
  rig.hostShip->CmdSetName("Hayreddin");
  // No frame passed: the command ran inside the call and the hook with it.
  EXPECT_EQ(rig.hostShip->playerName.Value(), "Hayreddin");
  EXPECT_EQ(rig.hostShip->lastSender, rig.S().localConnection());
  EXPECT_EQ(rig.hostShip->journal, (std::vector<std::string>{"name Player->Hayreddin"}));
  rig.Step(2);
  EXPECT_EQ(NetRig::On(rig.A(), rig.hostShip->netId())->playerName.Value(), "Hayreddin");

  // A command on an object the host does not own is refused.
  TestShip* remote = rig.ServerShipOf(rig.A());
  ASSERT_NE(remote, nullptr);
  rig.server.EnableLogCapture(true);
  {
    engine::World::Scope s(rig.server);
    remote->CmdSetName("Taken");
  }
  EXPECT_EQ(remote->playerName.Value(), "Player");
  EXPECT_TRUE(rig.server.LogContains("yerel istemci nesnenin sahibi değil"));
}

TEST(HostMode, CallsToTheLocalClientRunAtOnce) {
  HostRig rig;
  ASSERT_NE(rig.hostShip, nullptr);
  rig.hostShip->journal.clear();
  rig.hostShip->RpcSplash(engine::Vec3{3, 4, 0}, 2.0f);
  rig.hostShip->TargetNotice(rig.S().localConnection(), std::string("HOST"));
  rig.hostShip->RpcToOthers(1);  // the owner is the host: it does not run here
  EXPECT_EQ(rig.hostShip->journal, (std::vector<std::string>{"splash 3 4 2", "notice HOST true"}));
  rig.Step(2);
  TestShip* onA = NetRig::On(rig.A(), rig.hostShip->netId());
  EXPECT_EQ(std::vector<std::string>(onA->journal.end() - 2, onA->journal.end()),
            (std::vector<std::string>{"splash 3 4 2", "others 1"}));
}

TEST(HostMode, StoppingTheHostClosesEveryone) {
  HostRig rig;
  rig.sm->StopHost();
  EXPECT_FALSE(rig.S().active());
  EXPECT_FALSE(NetworkClient::For(rig.server).active());
  rig.Step(3);
  EXPECT_FALSE(rig.A().active());
  EXPECT_TRUE(rig.A().spawned().empty());
  EXPECT_EQ(rig.am->events.back(), "clientDisconnect");
}

// The host's own client shares the server's objects: a change goes to the remote client
// alone, once, whoever owns the object (the host, the remote client, nobody) and however its
// owner changed; a remote owner gets its own share, the host's connection never.
TEST(HostMode, ChangesGoToTheRemoteClientAloneWhoeverOwnsTheObject) {
  HostRig rig;
  ASSERT_NE(rig.hostShip, nullptr);
  TestShip* remoteShip = rig.ServerShipOf(rig.A());
  ASSERT_NE(remoteShip, nullptr);
  NetworkConnection* local = rig.S().localConnection();
  NetworkConnection* toA = remoteShip->connectionToClient();
  engine::GameObject* boat = rig.S().SpawnPrefab("PacedBoat", toA);
  ASSERT_NE(boat, nullptr);
  NetworkIdentity* boatId = boat->GetComponent<NetworkIdentity>();
  rig.Step(6);

  auto& tap = OutgoingDiagnostics::For(rig.server);
  tap.NoteName<msg::EntityState>();
  tap.NoteName<msg::EntityStatesTag>();
  int states = 0;
  const int token = tap.Subscribe([&](const OutgoingMessage& m) {
    if (m.name == MessageName<msg::EntityState>() || m.name == MessageName<msg::EntityStatesTag>()) states += m.recipients;
  });
  struct Case {
    const char* what;
    NetworkIdentity* object;
    NetworkConnection* owner;  // given to the object first (nullptr: none)
    bool pacedPart;            // change the owner-paced component, not the ship's field
  };
  const Case cases[] = {
      {"the host's ship", rig.hostShip->netIdentity(), nullptr, false},
      {"the remote client's ship", remoteShip->netIdentity(), nullptr, false},
      {"owner-paced, owned by the remote client", boatId, toA, true},
      {"owner-paced, owned by the host", boatId, local, true},
      {"owner-paced, owned by nobody", boatId, nullptr, true},
      {"owner-paced, owned by the remote client again", boatId, toA, true},
  };
  int32_t value = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.object == boatId) {
      if (boatId->connectionToClient()) rig.S().RemoveClientAuthority(*boatId);
      if (c.owner) {
        ASSERT_TRUE(rig.S().AssignClientAuthority(*boatId, *c.owner));
      }
      rig.Step(3);
    }
    ++value;
    states = 0;
    TestShip* onA = NetRig::On(rig.A(), c.object->netId());
    ASSERT_NE(onA, nullptr);
    OwnerPacedPart* partOnA = onA->Owner()->GetComponent<OwnerPacedPart>();
    if (c.pacedPart) {
      ASSERT_NE(partOnA, nullptr);
      c.object->Owner()->GetComponent<OwnerPacedPart>()->speed = value;
    } else {
      c.object->Owner()->GetComponent<TestShip>()->mapLayer = value;
    }
    auto arrived = [&] { return c.pacedPart ? partOnA->speed.Value() == value : onA->mapLayer.Value() == value; };
    for (int f = 0; f < 60 && !arrived(); ++f) rig.Step();
    EXPECT_TRUE(arrived());
    rig.Step(3);
    EXPECT_EQ(states, 1) << "one state message, to the remote client";
  }
  tap.Unsubscribe(token);
}
