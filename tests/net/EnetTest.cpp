#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/EnetTransport.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

// One real UDP conversation on loopback: connect, spawn, a command, a synchronised field.
TEST(EnetTransport, ServerAndClientTalkOverLoopback) {
  auto enet = std::make_shared<EnetTransport>();
  engine::World server({.name = "server", .batchMode = true});
  engine::World client({.name = "client"});
  TestManager* managers[2];
  int i = 0;
  for (engine::World* w : {&server, &client}) {
    RegisterTestPrefabs(*w);
    auto* m = w->CreateObject("NetworkManager")->AddComponent<TestManager>();
    m->transport = enet;
    m->playerPrefab = "TestShip";
    m->networkAddress = "127.0.0.1";
    m->port = 0;  // any free port
    managers[i++] = m;
  }
  ASSERT_TRUE(managers[0]->StartServer());
  uint16_t port = NetworkServer::For(server).port();
  ASSERT_NE(port, 0);
  managers[1]->port = port;
  ASSERT_TRUE(managers[1]->StartClient());

  auto& c = NetworkClient::For(client);
  auto stepUntil = [&](auto done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      server.Step(0.01);
      client.Step(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(stepUntil([&] { return c.localPlayer() != nullptr; }));
  auto* mine = c.localPlayer()->Owner()->GetComponent<TestShip>();
  mine->CmdSetName("Turgut");
  ASSERT_TRUE(stepUntil([&] { return mine->playerName.Value() == "Turgut"; }));

  managers[1]->StopClient();
  ASSERT_TRUE(stepUntil([&] { return NetworkServer::For(server).connections().empty(); }));
  EXPECT_EQ(managers[0]->events.back(), "serverDisconnect 1 player=true");
}
