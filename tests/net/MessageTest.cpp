#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace tdw::net::test {
struct AnnouncementMsg {
  std::string title;
  std::string text;
};
TDW_NET_MESSAGE(AnnouncementMsg, title, text);
struct GroupRequestMsg {
  uint8_t op = 0;
  std::string arg;
};
TDW_NET_MESSAGE(GroupRequestMsg, op, arg);
}  // namespace tdw::net::test

namespace {
struct Inbox {
  std::vector<std::string> a, b;
};
void Listen(NetRig& rig, Inbox& in) {
  rig.A().RegisterHandler<AnnouncementMsg>([&](const AnnouncementMsg& m) { in.a.push_back(m.title + ":" + m.text); });
  rig.B().RegisterHandler<AnnouncementMsg>([&](const AnnouncementMsg& m) { in.b.push_back(m.title + ":" + m.text); });
}
}  // namespace

TEST(TypedMessages, ToOneToAllAndToObservers) {
  NetRig rig;
  rig.StartAll();
  Inbox in;
  Listen(rig, in);
  TestShip* serverA = rig.ServerShipOf(rig.A());
  serverA->connectionToClient()->Send(AnnouncementMsg{"one", "a"});
  rig.S().SendToAll(AnnouncementMsg{"all", "x"});
  rig.S().SendToObservers(*serverA->netIdentity(), AnnouncementMsg{"obs", "y"}, /*includeOwner=*/false);
  rig.Step(3);
  EXPECT_EQ(in.a, (std::vector<std::string>{"one:a", "all:x"}));
  EXPECT_EQ(in.b, (std::vector<std::string>{"all:x", "obs:y"}));
}

// A login's burst grows a connection's batch to its cap; frames that keep filling it keep the
// room, and once the traffic falls to a trickle the room goes back. Nothing sent is lost.
TEST(TypedMessages, ABurstsBatchRoomIsKeptWhileItFillsAndGivenBackAfter) {
  NetRig rig;
  rig.StartAll();
  Inbox in;
  Listen(rig, in);
  NetworkConnection& toA = *rig.ServerShipOf(rig.A())->connectionToClient();
  const std::string body(1000, 'x');
  size_t sent = 0;
  auto burst = [&](int frame) {
    // Just under the reliable batch's cap, so the frame's one flush carries all of it.
    for (size_t bytes = 0; bytes + 2 * body.size() < toA.limits().reliableBatchSize; bytes += body.size() + 16, ++sent)
      toA.Send(AnnouncementMsg{std::to_string(frame), body});
    rig.Step(1);
  };
  burst(0);
  const size_t room = toA.batchRoom();
  EXPECT_GE(room, toA.limits().reliableBatchSize / 2);
  burst(1);
  EXPECT_EQ(toA.batchRoom(), room) << "a frame that fills its batch keeps the room";
  toA.Send(AnnouncementMsg{"after", "y"});
  rig.Step(1);
  EXPECT_LE(toA.batchRoom(), size_t{4096}) << "the trickle after the burst holds the burst's room";
  rig.Step(3);
  ASSERT_EQ(in.a.size(), sent + 1);
  EXPECT_EQ(in.a.back(), "after:y");
  EXPECT_EQ(in.a.front(), "0:" + body);
}

TEST(TypedMessages, RegisteringAgainReplacesTheHandler) {
  NetRig rig;
  rig.StartAll();
  std::vector<std::string> seen;
  rig.S().RegisterHandler<GroupRequestMsg>([&](NetworkConnection&, const GroupRequestMsg& m) { seen.push_back("old " + m.arg); });
  rig.S().RegisterHandler<GroupRequestMsg>([&](NetworkConnection& c, const GroupRequestMsg& m) {
    seen.push_back(fmt::format("new {} {} {}", m.op, m.arg, c.connectionId()));
  });
  rig.A().Send(GroupRequestMsg{1, "Barbaros"});
  rig.Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"new 1 Barbaros 1"}));
}

TEST(TypedMessages, AThrowingHandlerIsContained) {
  NetRig rig;
  rig.server.EnableLogCapture(true);
  rig.StartAll();
  std::vector<std::string> seen;
  rig.S().RegisterHandler<GroupRequestMsg>([&](NetworkConnection&, const GroupRequestMsg& m) {
    seen.push_back(m.arg);
    if (m.arg == "bad") throw std::runtime_error("boom");
  });
  rig.A().Send(GroupRequestMsg{2, "bad"});
  rig.Step(3);
  ASSERT_EQ(seen, (std::vector<std::string>{"bad"})) << "the handler ran";
  bool logged = false;
  for (const engine::LogEntry& e : rig.server.CapturedLogs())
    logged = logged || (e.level == engine::LogLevel::Error && e.message.find("boom") != std::string::npos);
  EXPECT_TRUE(logged) << "the error is logged";
  EXPECT_TRUE(rig.A().isConnected());
  rig.A().Send(GroupRequestMsg{2, "next"});
  rig.Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"bad", "next"})) << "the next message is handled";
}

TEST(TypedMessages, UnknownOrMalformedMessagesDropTheSender) {
  NetRig rig;
  rig.StartAll();
  // No server handler for this type.
  rig.A().Send(AnnouncementMsg{"t", "x"});
  // A known type with a truncated body.
  rig.S().RegisterHandler<GroupRequestMsg>([](NetworkConnection&, const GroupRequestMsg&) {});
  NetworkWriter w;
  w.WriteUInt32Fixed(MessageId<GroupRequestMsg>());
  w.WriteByte(1);
  w.WriteUInt16(50);
  rig.B().connection()->SendRaw(w.data());
  rig.Step(4);
  EXPECT_FALSE(rig.A().isConnected());
  EXPECT_FALSE(rig.B().isConnected());
  EXPECT_TRUE(rig.S().connections().empty());
}

// A peer set not to drop on bad data (the fuzz targets keep one connection for input after
// input) refuses the message, keeps the connection and hears the next one; a spawn whose
// state does not read leaves no copy behind.
TEST(TypedMessages, APeerThatKeepsItsConnectionRefusesBadDataAndHearsTheNext) {
  NetRig rig;
  rig.StartAll();
  rig.S().limits.dropPeerOnBadData = false;
  rig.A().limits.dropPeerOnBadData = false;
  TestShip* serverA = rig.ServerShipOf(rig.A());
  ASSERT_NE(serverA, nullptr);
  TestShip* copyA = NetRig::On(rig.A(), serverA->netId());
  ASSERT_NE(copyA, nullptr);

  // To the server: a truncated known message, an unknown one and a command whose argument
  // does not read, then a good command.
  rig.S().RegisterHandler<GroupRequestMsg>([](NetworkConnection&, const GroupRequestMsg&) {});
  NetworkWriter truncated;
  truncated.WriteUInt32Fixed(MessageId<GroupRequestMsg>());
  truncated.WriteByte(1);
  rig.A().connection()->SendRaw(truncated.data());
  rig.A().Send(AnnouncementMsg{"t", "x"});
  NetworkWriter badCommand;
  badCommand.WriteUInt32Fixed(MessageId<msg::CommandTag>());
  badCommand.WriteVarUInt(serverA->netId());
  badCommand.WriteByte(0);  // the ship is the object's only networked component
  badCommand.WriteUInt32Fixed(serverA->RemoteAt(0).id);
  badCommand.WriteByte(0xFF);  // a string length with no string
  rig.A().connection()->SendRaw(badCommand.data());
  copyA->CmdSetName("Barbaros");
  rig.Step(3);
  EXPECT_TRUE(rig.A().isConnected());
  EXPECT_EQ(rig.S().connections().size(), 2u);
  EXPECT_EQ(serverA->playerName.Value(), "Barbaros") << "the good command after the bad ones ran";

  // To the client: the spawn of a new object whose state does not read, then a good call.
  const size_t ships = rig.a.FindObjectsOfType<TestShip>().size();
  msg::Spawn spawn;
  spawn.netId = 999;
  spawn.prefabId = "TestShip";
  spawn.payload = {1, 0, 5, 0xFF};
  serverA->connectionToClient()->Send(spawn);
  serverA->RpcSplash(engine::Vec3{1, 2, 0}, 3.f);
  rig.Step(3);
  EXPECT_TRUE(rig.A().isConnected());
  EXPECT_EQ(rig.A().FindSpawned(999), nullptr);
  EXPECT_EQ(rig.a.FindObjectsOfType<TestShip>().size(), ships) << "no half-made copy is left";
  EXPECT_EQ(copyA->journal.back(), "splash 1 2 3");
}

namespace {
// Never lets anyone in.
class Doorman : public NetworkAuthenticator {
 public:
  void OnServerAuthenticate(NetworkConnection&) override {}
};
}  // namespace

TEST(TypedMessages, OnlyAuthenticatedConnectionsAreHeard) {
  NetRig rig;
  rig.sm->authenticator = std::make_shared<Doorman>();
  int heard = 0;
  rig.sm->StartServer();
  rig.S().RegisterHandler<GroupRequestMsg>([&](NetworkConnection&, const GroupRequestMsg&) { ++heard; });
  rig.am->StartClient();
  rig.Step(1);
  ASSERT_EQ(rig.S().connections().size(), 1u);
  EXPECT_FALSE(rig.S().connections().begin()->second->isAuthenticated());
  rig.A().Send(GroupRequestMsg{1, "x"});
  rig.Step(4);
  // Its ready, add-player and group requests were refused and it was dropped.
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(rig.S().spawned().size(), 0u);
  EXPECT_TRUE(rig.S().connections().empty());
  EXPECT_FALSE(rig.A().isConnected());
}
