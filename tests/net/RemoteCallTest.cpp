#include <atomic>

#include <gtest/gtest.h>

#include "net/NetworkServer.h"
#include "net/StableHash.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

TEST(RemoteCall, IdsAreTheStableHashOfClassAndMethod) {
  EXPECT_EQ(RemoteCallId("TestShip", "CmdSetName"), StableHash("TestShip::CmdSetName"));
  EXPECT_NE(RemoteCallId("TestShip", "CmdSetName"), RemoteCallId("TestShip", "CmdWave"));
  EXPECT_EQ(StableHash(""), 2166136261u);
}

TEST(RemoteCall, CommandsRunOnTheServerOnlyFromTheOwner) {
  NetRig rig;
  rig.StartAll();
  rig.server.EnableLogCapture(true);
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* mine = rig.A().localPlayer()->Owner()->GetComponent<TestShip>();
  mine->CmdSetName("Barbaros");
  rig.Step(3);
  EXPECT_EQ(serverA->playerName.Value(), "Barbaros");
  EXPECT_EQ(serverA->lastSender, serverA->connectionToClient());
  EXPECT_EQ(mine->playerName.Value(), "Barbaros");

  // B asks A's ship to rename itself: refused, and B keeps its connection.
  TestShip* aOnB = NetRig::On(rig.B(), serverA->netId());
  aOnB->CmdSetName("Hijack");
  rig.Step(3);
  EXPECT_EQ(serverA->playerName.Value(), "Barbaros");
  EXPECT_TRUE(rig.server.LogContains("sahibi değil"));
  EXPECT_TRUE(rig.B().isConnected());

  // A command declared for any sender is taken from an observer.
  aOnB->CmdWave(3);
  rig.Step(3);
  EXPECT_EQ(serverA->journal, (std::vector<std::string>{"wave 3"}));
}

TEST(RemoteCall, TheCommandGateRefusesCommandsAndKeepsTheConnection) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* mine = rig.A().localPlayer()->Owner()->GetComponent<TestShip>();
  std::vector<std::string> asked;
  rig.S().commandGate = [&](NetworkConnection& c, NetworkBehaviour& b, const RemoteSlot& slot) {
    asked.push_back(fmt::format("{} {}::{}", c.connectionId(), b.NetClassName(), slot.name));
    return std::string_view(slot.name) == "CmdWave";
  };
  mine->CmdSetName("Refused");
  mine->CmdWave(2);
  rig.Step(3);
  EXPECT_EQ(serverA->playerName.Value(), "Player");
  EXPECT_EQ(serverA->journal, (std::vector<std::string>{"wave 2"}));
  int conn = serverA->connectionToClient()->connectionId();
  EXPECT_EQ(asked, (std::vector<std::string>{fmt::format("{} TestShip::CmdSetName", conn),
                                            fmt::format("{} TestShip::CmdWave", conn)}));
  EXPECT_TRUE(rig.A().isConnected());
}

// A stop signal ends the server's frame before the commands it has not read: the stop never
// waits behind a backlog, and nothing read after the signal is carried out.
TEST(RemoteCall, AStopSignalLeavesTheCommandsNotYetReadUndone) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* mine = rig.A().localPlayer()->Owner()->GetComponent<TestShip>();
  std::atomic<bool> stop{false};
  rig.S().stopSignal = &stop;
  mine->CmdWave(1);
  rig.Step(3);
  ASSERT_EQ(serverA->journal, (std::vector<std::string>{"wave 1"}));
  for (int i = 2; i < 40; ++i) mine->CmdWave(i);
  stop = true;
  rig.Step(3);
  EXPECT_EQ(serverA->journal, (std::vector<std::string>{"wave 1"})) << "nothing after the signal";
  EXPECT_TRUE(rig.A().isConnected()) << "a cut backlog is no bad data";
}

TEST(RemoteCall, ClientCallsReachObserversAndTargetedCallsOneConnection) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* serverB = rig.ServerShipOf(rig.B());
  TestShip* aOnA = NetRig::On(rig.A(), serverA->netId());
  TestShip* aOnB = NetRig::On(rig.B(), serverA->netId());
  aOnA->journal.clear();
  aOnB->journal.clear();

  serverA->RpcSplash(engine::Vec3{1, 2, 0}, 0.5f);
  serverA->RpcToOthers(7);
  // A targeted call through A's ship to B's connection.
  serverA->TargetNotice(serverB->connectionToClient(), std::string("GROUP_INVITE"));
  rig.Step(3);
  EXPECT_EQ(aOnA->journal, (std::vector<std::string>{"splash 1 2 0.5"}));
  EXPECT_EQ(aOnB->journal, (std::vector<std::string>{"splash 1 2 0.5", "others 7", "notice GROUP_INVITE true"}));

  // Calls to clients made off the server are refused with a warning, not sent.
  rig.a.EnableLogCapture(true);
  {
    engine::World::Scope s(rig.a);
    aOnA->RpcSplash(engine::Vec3{}, 1.0f);
  }
  EXPECT_TRUE(rig.a.LogContains("sunucu olmadan"));
}

// A targeted call to a connection that has just gone (a disconnect tidying up the player's
// state calls its owner) is dropped without a warning; a call with no connection at all warns.
TEST(RemoteCall, ATargetedCallToADepartedConnectionIsDroppedQuietly) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* serverB = rig.ServerShipOf(rig.B());
  ASSERT_TRUE(serverA && serverB);
  std::shared_ptr<NetworkConnection> gone = serverB->connectionToClient()->shared_from_this();
  rig.server.EnableLogCapture(true);
  {
    engine::World::Scope s(rig.server);
    gone->Disconnect();
    ASSERT_FALSE(gone->isConnected());
    serverA->TargetNotice(gone.get(), std::string("GROUP_INVITE"));
  }
  rig.Step(3);
  EXPECT_FALSE(rig.server.LogContains("hedef bağlantı yok"));

  {
    engine::World::Scope s(rig.server);
    engine::GameObject* ownerless = rig.server.Instantiate("TestShip");
    ASSERT_TRUE(ownerless);
    ownerless->GetComponent<NetworkIdentity>()->SetPrefabId("TestShip");
    auto* ship = ownerless->GetComponent<TestShip>();
    ASSERT_TRUE(rig.S().Spawn(ownerless));
    ship->TargetNotice(nullptr, std::string("GROUP_INVITE"));
  }
  EXPECT_TRUE(rig.server.LogContains("hedef bağlantı yok"));
}

TEST(RemoteCall, ACommandWithUnreadableArgumentsDropsTheSender) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  // A hand-made command whose string argument claims more bytes than it has.
  NetworkWriter w;
  w.WriteUInt32Fixed(MessageId<msg::CommandTag>());
  w.WriteVarUInt(serverA->netId());
  w.WriteByte(0);
  w.WriteUInt32Fixed(RemoteCallId("TestShip", "CmdSetName"));
  w.WriteUInt16(200);
  w.WriteByte('x');
  rig.A().connection()->SendRaw(w.data());
  rig.Step(4);
  EXPECT_FALSE(rig.A().isConnected());
  EXPECT_TRUE(rig.B().isConnected());
  // The dropped connection's player object went with it.
  EXPECT_EQ(rig.S().spawned().size(), 1u);
}
