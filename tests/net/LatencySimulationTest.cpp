// The latency simulator around the in-memory transport: every packet waits about the latency
// in each direction, the reliable channel keeps its order, losses hit the unreliable one alone.
#include <gtest/gtest.h>

#include "net/LatencySimulation.h"
#include "net/MemoryTransport.h"

namespace tdw::net {
namespace {

struct Link {
  explicit Link(LatencySettings s) {
    auto inner = std::make_shared<MemoryTransport>(std::make_shared<MemoryNetwork>());
    sim = std::make_shared<LatencySimulation>(inner, s);
    server = sim->CreateServer();
    EXPECT_TRUE(server->Start("127.0.0.1", 7777));
    client = sim->CreateClient();
    EXPECT_TRUE(client->Connect("127.0.0.1", 7777));
  }
  // Polls both ends at `t`; the server's data events and the client's events arrive in the lists.
  void Poll(double t) {
    std::vector<TransportEvent> ev;
    server->Poll(t, ev);
    for (auto& e : ev) {
      if (e.type == TransportEvent::Type::Connected) serverConn = e.connectionId;
      if (e.type == TransportEvent::Type::Data) atServer.push_back({t, e.data.at(0)});
    }
    ev.clear();
    client->Poll(t, ev);
    for (auto& e : ev) {
      if (e.type == TransportEvent::Type::Connected) connectedAt = t;
      if (e.type == TransportEvent::Type::Data) atClient.push_back({t, e.data.at(0)});
    }
  }
  std::shared_ptr<LatencySimulation> sim;
  std::unique_ptr<ServerTransport> server;
  std::unique_ptr<ClientTransport> client;
  int serverConn = 0;
  double connectedAt = -1;
  std::vector<std::pair<double, uint8_t>> atServer, atClient;
};

TEST(LatencySimulation, DelaysBothWaysKeepsReliableOrderAndLosesOnlyUnreliable) {
  LatencySettings s;
  s.latencyMs = 100;
  s.jitter = 0.05;
  s.unreliableLoss = 0.5;
  Link link(s);
  double t = 0;
  for (; link.connectedAt < 0 && t < 2; t += 0.001) link.Poll(t);
  ASSERT_GT(link.connectedAt, 0.09) << "the connection event waits too";
  const double sentAt = t;
  link.Poll(t);  // the send counts from this poll
  for (uint8_t i = 0; i < 50; ++i) {
    const uint8_t reliable[] = {i};
    const uint8_t unreliable[] = {static_cast<uint8_t>(100 + i)};
    ASSERT_TRUE(link.client->Send(reliable, Channel::Reliable));
    ASSERT_TRUE(link.client->Send(unreliable, Channel::Unreliable));
  }
  for (; t < sentAt + 1; t += 0.001) link.Poll(t);
  std::vector<uint8_t> reliable;
  int unreliable = 0;
  for (auto [at, b] : link.atServer) {
    EXPECT_GE(at - sentAt, 0.095 - 1e-6);
    EXPECT_LE(at - sentAt, 0.105 + 0.002);
    if (b < 100) reliable.push_back(b);
    else ++unreliable;
  }
  ASSERT_EQ(reliable.size(), 50u) << "nothing reliable is lost";
  for (size_t i = 0; i < reliable.size(); ++i) EXPECT_EQ(reliable[i], i) << "in order";
  EXPECT_GT(unreliable, 5);
  EXPECT_LT(unreliable, 45) << "about half the unreliable packets are lost";

  // The way back is delayed as well.
  const uint8_t answer[] = {7};
  const double answeredAt = t;
  ASSERT_TRUE(link.server->Send(link.serverConn, answer, Channel::Reliable));
  for (; link.atClient.empty() && t < answeredAt + 1; t += 0.001) link.Poll(t);
  ASSERT_EQ(link.atClient.size(), 1u);
  EXPECT_GE(link.atClient[0].first - answeredAt, 0.095 - 1e-6);
}

}  // namespace
}  // namespace tdw::net
