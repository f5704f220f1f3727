/*
 * Checks the in-memory transport alone with the clock passed in by hand, so latency, loss and cut
 * links do not depend on real time. The tests join a server and a client through one network and
 * read the events that polling collects at each end.
 */
#include <gtest/gtest.h>

#include "net/MemoryTransport.h"

using namespace tdw::net;

namespace {
struct Pair {
  std::shared_ptr<MemoryNetwork> net;
  std::unique_ptr<ServerTransport> server;
  std::unique_ptr<ClientTransport> client;
  std::vector<TransportEvent> sev, cev;
  explicit Pair(MemoryNetworkSettings s) : net(std::make_shared<MemoryNetwork>(s)) {
    MemoryTransport t(net);
    server = t.CreateServer();
    client = t.CreateClient();
    EXPECT_TRUE(server->Start("0.0.0.0", 9000));
    EXPECT_TRUE(client->Connect("x", 9000));
  }
  void Poll(double now) {
    // The lists are not cleared here, so a test empties them before the step whose events it
    // counts.
    server->Poll(now, sev);
    client->Poll(now, cev);
  }
};
const std::vector<uint8_t> kHello = {1, 2, 3};
}  // namespace

TEST(MemoryTransport, DeliversInOrderAfterTheLatency) {
  Pair p({.latency = 0.1});
  p.Poll(0);
  EXPECT_TRUE(p.sev.empty());
  p.Poll(0.1);
  ASSERT_EQ(p.sev.size(), 1u);
  EXPECT_EQ(p.sev[0].type, TransportEvent::Type::Connected);
  int id = p.sev[0].connectionId;
  // Sent after the poll at 0.1, so due at 0.1 + 0.1 = 0.2: absent at 0.15, there at 0.2. Until
  // then its 3 + 1 bytes count as queued.
  p.server->Send(id, kHello, Channel::Reliable);
  p.server->Send(id, std::vector<uint8_t>{9}, Channel::Reliable);
  EXPECT_EQ(p.server->QueuedBytes(id), 4u);
  p.cev.clear();
  p.Poll(0.15);
  EXPECT_TRUE(p.cev.empty());
  p.Poll(0.2);
  ASSERT_EQ(p.cev.size(), 2u);
  EXPECT_EQ(p.cev[0].data, kHello);
  EXPECT_EQ(p.cev[1].data, std::vector<uint8_t>{9});
  EXPECT_EQ(p.server->QueuedBytes(id), 0u);
}

TEST(MemoryTransport, LossesHitOnlyTheUnreliableChannelAndRepeat) {
  auto run = [] {
    Pair p({.unreliableLoss = 0.5, .seed = 7});
    p.Poll(0);
    p.Poll(0.01);
    std::vector<int> got;
    for (int i = 0; i < 40; ++i) {
      // The value tells its channel, odd for unreliable and even for reliable, 20 of each, so the
      // receiver can sort by parity.
      p.client->Send(std::vector<uint8_t>{static_cast<uint8_t>(i)}, i % 2 ? Channel::Unreliable : Channel::Reliable);
    }
    // The loop below reads data[0] of each event, so the connection event has to go first.
    p.sev.clear();
    p.Poll(1);
    for (auto& e : p.sev) got.push_back(e.data[0]);
    return got;
  };
  std::vector<int> first = run();
  EXPECT_EQ(first, run());  // the same seed loses the same packets
  int reliable = 0, unreliable = 0;
  for (int v : first) (v % 2 ? unreliable : reliable)++;
  EXPECT_EQ(reliable, 20);
  EXPECT_GT(unreliable, 0);
  EXPECT_LT(unreliable, 20);
}

TEST(MemoryTransport, ConnectingToNobodyFailsAndSeveringReachesBothEnds) {
  auto net = std::make_shared<MemoryNetwork>();
  MemoryTransport t(net);
  auto lonely = t.CreateClient();
  // Connect succeeds with nobody listening; the failure arrives as an event of the next poll.
  ASSERT_TRUE(lonely->Connect("x", 1234));
  std::vector<TransportEvent> ev;
  lonely->Poll(0, ev);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, TransportEvent::Type::Disconnected);

  Pair p({});
  p.Poll(0);
  p.Poll(0.01);
  auto* client = static_cast<MemoryClientTransport*>(p.client.get());
  p.net->Sever(client->linkId());
  p.sev.clear();
  p.cev.clear();
  p.Poll(0.02);
  ASSERT_EQ(p.sev.size(), 1u);
  EXPECT_EQ(p.sev[0].type, TransportEvent::Type::Disconnected);
  ASSERT_EQ(p.cev.size(), 1u);
  EXPECT_EQ(p.cev[0].type, TransportEvent::Type::Disconnected);
  EXPECT_EQ(p.net->LinkCount(), 0u);
}
