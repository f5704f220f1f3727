#include <gtest/gtest.h>

#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {
// The server world is a host; world a is a remote client.
struct HostRig : NetRig {
  TestShip* hostShip = nullptr;
  HostRig() {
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
