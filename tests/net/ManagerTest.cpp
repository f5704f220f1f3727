#include <gtest/gtest.h>

#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

TEST(NetworkManager, EventsArriveInOrder) {
  NetRig rig;
  rig.StartAll();
  EXPECT_EQ(rig.sm->events, (std::vector<std::string>{"startServer", "serverConnect 1", "serverConnect 2",
                                                      "serverAddPlayer 1", "serverAddPlayer 2"}));
  EXPECT_EQ(rig.am->events, (std::vector<std::string>{"startClient", "clientConnect"}));
  rig.am->StopClient();
  EXPECT_EQ(rig.am->events.back(), "clientDisconnect");
  rig.Step(3);
  EXPECT_EQ(rig.sm->events.back(), "serverDisconnect 1 player=true");
  EXPECT_EQ(rig.S().spawned().size(), 1u);  // the default removed A's player object
  rig.Step(2);
  EXPECT_EQ(rig.B().spawned().size(), 1u);
  rig.sm->StopServer();
  EXPECT_EQ(rig.sm->events.back(), "serverDisconnect 2 player=true");
  rig.Step(3);
  EXPECT_EQ(rig.bm->events.back(), "clientDisconnect");
  EXPECT_FALSE(rig.B().active());
  EXPECT_TRUE(rig.B().spawned().empty());
}

TEST(NetworkManager, AServerSideDisconnectIsReportedInsideTheCall) {
  NetRig rig;
  rig.StartAll();
  NetworkConnection* conn = rig.S().FindConnection(1);
  ASSERT_NE(conn, nullptr);
  size_t before = rig.sm->events.size();
  conn->Disconnect();
  ASSERT_EQ(rig.sm->events.size(), before + 1);
  EXPECT_EQ(rig.sm->events.back(), "serverDisconnect 1 player=true");
  EXPECT_EQ(rig.S().FindConnection(1), nullptr);
  rig.Step(3);
  EXPECT_FALSE(rig.A().active());
  EXPECT_EQ(rig.am->events.back(), "clientDisconnect");
}

TEST(NetworkManager, ATransportDropIsReportedOnBothSides) {
  NetRig rig;
  rig.StartAll();
  rig.net->Sever(1);  // the first link is A's
  rig.Step(2);
  EXPECT_EQ(rig.sm->events.back(), "serverDisconnect 1 player=true");
  EXPECT_EQ(rig.am->events.back(), "clientDisconnect");
}

TEST(NetworkManager, OfflineSceneLoadsWhenTheClientDrops) {
  NetRig rig;
  rig.a.RegisterScene("Login", [](engine::World& w) { w.CreateObject("LoginScreen"); });
  rig.am->offlineScene = "Login";
  rig.StartAll();
  rig.sm->StopServer();
  rig.Step(3);
  EXPECT_EQ(rig.a.ActiveScene(), "Login");
  EXPECT_NE(rig.a.Find("LoginScreen"), nullptr);
  EXPECT_NE(rig.a.Find("NetworkManager"), nullptr);  // the manager survives scene loads
}

TEST(NetworkManager, NetworkTimeFollowsTheServerOnClients) {
  NetRig rig;
  rig.net->settings().latency = 0.05;
  // The client world started later than the server's.
  for (int i = 0; i < 120; ++i) rig.server.Step(rig.dt);
  rig.StartAll();
  rig.Step(200);
  double serverNow, clientNow;
  {
    engine::World::Scope s(rig.server);
    serverNow = NetworkTime::time();
  }
  {
    engine::World::Scope s(rig.a);
    clientNow = NetworkTime::time();
    EXPECT_NEAR(NetworkTime::rtt(), 0.1, 0.04);
  }
  EXPECT_NEAR(clientNow, serverNow, 0.03);
  EXPECT_GT(rig.server.time().unscaledTime - rig.a.time().unscaledTime, 1.9);
}

TEST(NetworkManager, SendAndTickRatesReachTheServer) {
  NetRig rig;
  rig.sm->sendRate = 20;
  rig.sm->tickRate = 30;
  rig.sm->StartServer();
  rig.Step(1);
  EXPECT_EQ(rig.S().sendRate, 20);
  EXPECT_EQ(rig.S().tickRate, 30);
}

TEST(NetworkManager, ASlowClientIsDroppedWhenItsQueueOverflows) {
  NetRig rig;
  rig.StartAll();
  rig.S().limits.maxQueuedBytes = 64 * 1024;
  TestShip* serverA = rig.ServerShipOf(rig.A());
  std::string big(4000, 'x');
  // B stops reading; the server keeps sending to it.
  for (int i = 0; i < 40; ++i) {
    serverA->playerName = big + std::to_string(i);
    rig.server.Step(rig.dt);
    rig.a.Step(rig.dt);
  }
  EXPECT_EQ(rig.S().connections().size(), 1u);
  EXPECT_NE(rig.S().FindConnection(1), nullptr);
}
