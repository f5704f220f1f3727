// Connections that hold a slot without doing their part: one that never asks for its player,
// and one that goes silent. Stepped on the worlds' fake clocks over the in-memory transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "NetRig.h"
#include "net/NetworkServer.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {

constexpr const char* kSummary = "Süresi dolan bağlantılar kesildi";

struct DeadlineRig {
  std::shared_ptr<MemoryNetwork> net = std::make_shared<MemoryNetwork>();
  std::shared_ptr<MemoryTransport> transport = std::make_shared<MemoryTransport>(net);
  engine::World server{{.name = "server", .batchMode = true}};
  TestManager* sm = nullptr;
  std::vector<std::unique_ptr<engine::World>> clients;
  std::vector<TestManager*> managers;
  // Raw transport ends that connect and then say nothing at all.
  std::vector<std::unique_ptr<ClientTransport>> bare;
  double dt = 1.0 / 60;
  double now = 0;

  explicit DeadlineRig(int maxConnections = 64) {
    server.EnableLogCapture(true);
    RegisterTestPrefabs(server);
    sm = tdw::test::AddTestNetworkManager<TestManager>(server, transport, "TestShip");
    sm->maxConnections = maxConnections;
    EXPECT_TRUE(sm->StartServer());
  }
  NetworkServer& S() { return NetworkServer::For(server); }
  TestManager* AddClient(bool askForPlayer = true) {
    clients.push_back(std::make_unique<engine::World>(engine::WorldOptions{.name = "c" + std::to_string(clients.size())}));
    RegisterTestPrefabs(*clients.back());
    auto* m = tdw::test::AddTestNetworkManager<TestManager>(*clients.back(), transport, "TestShip");
    m->autoCreatePlayer = askForPlayer;
    managers.push_back(m);
    m->StartClient();
    return m;
  }
  void ConnectBare() {
    bare.push_back(transport->CreateClient());
    EXPECT_TRUE(bare.back()->Connect("server", S().port()));
  }
  // Steps the server, and the clients not listed in `frozen`, until the server's clock reaches t.
  void RunUntil(double t, std::vector<TestManager*> frozen = {}) {
    while (now + 1e-9 < t) {
      server.Step(dt);
      for (size_t i = 0; i < clients.size(); ++i)
        if (std::find(frozen.begin(), frozen.end(), managers[i]) == frozen.end()) clients[i]->Step(dt);
      now += dt;
    }
  }
  size_t Remote() const {
    size_t n = 0;
    for (auto& [id, c] : NetworkServer::For(const_cast<engine::World&>(server)).connections()) n += !c->isLocal();
    return n;
  }
  size_t SummaryLines() const {
    const auto& logs = server.CapturedLogs();
    return std::count_if(logs.begin(), logs.end(), [](const auto& e) { return e.message.find(kSummary) != std::string::npos; });
  }
};

}  // namespace

TEST(ConnectionDeadlines, ABareConnectionIsDroppedAtItsDeadlineAndItsSlotIsFreeAgain) {
  DeadlineRig rig(/*maxConnections=*/1);
  rig.ConnectBare();
  rig.RunUntil(0.5);
  ASSERT_EQ(rig.Remote(), 1u);
  // While it holds the only slot, a real client is refused.
  TestManager* early = rig.AddClient();
  rig.RunUntil(1.0);
  EXPECT_FALSE(early->client().isConnected());
  EXPECT_EQ(rig.Remote(), 1u);

  rig.RunUntil(9.8);
  EXPECT_EQ(rig.Remote(), 1u) << "dropped before its deadline";
  rig.RunUntil(10.3);
  EXPECT_EQ(rig.Remote(), 0u);
  EXPECT_EQ(rig.S().deadlineDrops().noAddPlayer, 1u);
  EXPECT_EQ(rig.SummaryLines(), 1u);

  TestManager* late = rig.AddClient();
  rig.RunUntil(11);
  EXPECT_TRUE(late->client().isConnected());
  EXPECT_NE(late->client().localPlayer(), nullptr);
}

// A client that asks for its player just before the deadline stays; one that pings stays for
// good; one whose messages stop is dropped once it has been silent for the silence deadline.
TEST(ConnectionDeadlines, AnAskingPingingClientStaysAndASilentOneIsDropped) {
  DeadlineRig rig;
  TestManager* asking = rig.AddClient(/*askForPlayer=*/false);
  TestManager* silent = rig.AddClient();
  rig.RunUntil(9.6);
  ASSERT_TRUE(asking->client().isConnected());
  ASSERT_EQ(asking->client().localPlayer(), nullptr);
  {
    engine::World::Scope scope(*rig.clients[0]);
    asking->client().AddPlayer();
  }
  rig.RunUntil(20);
  ASSERT_NE(asking->client().localPlayer(), nullptr);
  EXPECT_EQ(rig.Remote(), 2u);

  // The second client's frames stop at 20 s: its last ping left just before.
  rig.RunUntil(47.9, {silent});
  EXPECT_EQ(rig.Remote(), 2u) << "dropped before it was silent for the whole deadline";
  rig.RunUntil(50.5, {silent});
  EXPECT_EQ(rig.Remote(), 1u);
  EXPECT_EQ(rig.S().deadlineDrops().silent, 1u);
  EXPECT_NE(rig.S().FindConnection(1), nullptr) << "the pinging client must stay";

  rig.RunUntil(150, {silent});
  EXPECT_TRUE(asking->client().isConnected());
  EXPECT_EQ(rig.S().deadlineDrops().Total(), 1u);
}

// Drops are summed: one line at the first, then at most one per interval with the count.
TEST(ConnectionDeadlines, DropsAreSummarisedInOneLineAnInterval) {
  DeadlineRig rig;
  rig.ConnectBare();
  rig.RunUntil(2);
  rig.ConnectBare();
  rig.RunUntil(4);
  rig.ConnectBare();
  rig.RunUntil(19.8);
  EXPECT_EQ(rig.S().deadlineDrops().noAddPlayer, 3u);
  EXPECT_EQ(rig.SummaryLines(), 1u);
  rig.RunUntil(20.3);
  ASSERT_EQ(rig.SummaryLines(), 2u);
  const auto& logs = rig.server.CapturedLogs();
  auto last = std::find_if(logs.rbegin(), logs.rend(), [](const auto& e) { return e.message.find(kSummary) != std::string::npos; });
  EXPECT_NE(last->message.find("2 bağlantı (oyuncu isteği gelmedi 2, sessiz 0"), std::string::npos) << last->message;
}

TEST(ConnectionDeadlines, TheSwitchesSetTheDeadlines) {
  struct Case {
    std::vector<std::string> args;
    double addPlayer, silence;
  };
  for (const Case& c : std::vector<Case>{{{}, 10, 30},
                                          {{"-connectdeadline", "4.5"}, 4.5, 30},
                                          {{"-idledeadline", "0"}, 10, 0},
                                          {{"-connectdeadline", "-3", "-idledeadline", "x"}, 10, 30},
                                          {{"-connectdeadline", "20", "-idledeadline", "60"}, 20, 60}}) {
    ConnectionDeadlines d = ConnectionDeadlines::ForCommandLine(engine::CommandLine(c.args));
    EXPECT_EQ(d.addPlayerSeconds, c.addPlayer) << c.args.size();
    EXPECT_EQ(d.silenceSeconds, c.silence) << c.args.size();
  }
}
