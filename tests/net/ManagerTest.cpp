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

// A burst of players arriving together is built a few a frame, in arrival order; one that
// leaves while it waits is passed over. The frame's share is a count, and a time budget
// beside it: once the frame's adds have taken the budget the rest wait, the first add of a
// frame always runs (a budget no add fits in builds one a frame). Under a frame budget the
// adds fill only the room the last frame left: a server whose frames already take longer than
// the budget builds one player every few frames, and no more.
TEST(NetworkManager, ABurstOfPlayersIsBuiltAFewAFrameInArrivalOrder) {
  struct Case {
    int perFrame;
    double budgetMs;
    double frameBudgetMs;
    double lastStepMs;  // what each frame before took, as the server is told
    long mostInAFrame;
    int framesBetweenAdds;  // 0: not checked
  };
  for (const Case& k : {Case{2, 0, 0, 0, 2, 0}, Case{16, 1e-9, 0, 0, 1, 0}, Case{16, 0, 10, 50, 1, 4}}) {
    SCOPED_TRACE(testing::Message() << "at most " << k.perFrame << " a frame, budget " << k.budgetMs
                                    << " ms, frame budget " << k.frameBudgetMs << " ms after frames of "
                                    << k.lastStepMs << " ms");
    auto net = std::make_shared<MemoryNetwork>();
    auto transport = std::make_shared<MemoryTransport>(net);
    engine::World server{{.name = "server", .batchMode = true}};
    RegisterTestPrefabs(server);
    auto* sm = tdw::test::AddTestNetworkManager<TestManager>(server, transport, "TestShip");
    sm->maxPlayerAddsPerFrame = k.perFrame;
    sm->playerAddBudgetMs = k.budgetMs;
    sm->frameBudgetMs = k.frameBudgetMs;
    sm->maxAddWaitFrames = 3;
    ASSERT_TRUE(sm->StartServer());
    constexpr int kClients = 7;
    std::vector<std::unique_ptr<engine::World>> clients;
    std::vector<TestManager*> managers;
    for (int i = 0; i < kClients; ++i) {
      clients.push_back(std::make_unique<engine::World>(engine::WorldOptions{.name = "c" + std::to_string(i)}));
      RegisterTestPrefabs(*clients.back());
      managers.push_back(tdw::test::AddTestNetworkManager<TestManager>(*clients.back(), transport, "TestShip"));
    }
    auto adds = [&] {
      return std::count_if(sm->events.begin(), sm->events.end(),
                           [](const std::string& e) { return e.starts_with("serverAddPlayer"); });
    };
    for (auto* m : managers) m->StartClient();
    // Clients connect and ask for their players together; the server then builds its share a frame.
    std::vector<long> perFrame;
    bool leftEarly = false;
    for (int frame = 0; frame < 40; ++frame) {
      const long before = adds();
      server.frameTimings().SetLastStepMs(k.lastStepMs);
      server.Step(1.0 / 60);
      perFrame.push_back(adds() - before);
      if (!leftEarly && adds() == 2) {
        managers[4]->StopClient();  // still waiting in the queue
        leftEarly = true;
      }
      for (auto& c : clients) c->Step(1.0 / 60);
    }
    EXPECT_TRUE(leftEarly);
    for (long n : perFrame) EXPECT_LE(n, k.mostInAFrame);
    if (k.framesBetweenAdds > 0) {
      std::vector<int> addFrames;
      for (int f = 0; f < static_cast<int>(perFrame.size()); ++f)
        if (perFrame[f] > 0) addFrames.push_back(f);
      ASSERT_GE(addFrames.size(), 2u);
      for (size_t i = 1; i < addFrames.size(); ++i)
        EXPECT_EQ(addFrames[i] - addFrames[i - 1], k.framesBetweenAdds) << "between adds " << i << " and " << i + 1;
    }
    std::vector<std::string> order;
    for (const auto& e : sm->events)
      if (e.starts_with("serverAddPlayer")) order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"serverAddPlayer 1", "serverAddPlayer 2", "serverAddPlayer 3",
                                               "serverAddPlayer 4", "serverAddPlayer 6", "serverAddPlayer 7"}));
    EXPECT_EQ(NetworkServer::For(server).spawned().size(), static_cast<size_t>(kClients - 1));
  }
}
