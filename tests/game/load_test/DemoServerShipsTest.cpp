// Demo ships on a "-loadtest" server: player ships behind connections with no client, seen
// by a real client as players; their queued disconnects; and no such ship elsewhere.
#include <gtest/gtest.h>

#include "game/common/ServerAuditLog.h"
#include "game/load_test/DemoBotNames.h"
#include "game/load_test/DemoServerShips.h"
#include "game/load_test/RunRig.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/DemoServerConnection.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "support/ShipsInSight.h"

namespace tdw {
namespace {

using Queue = net::DemoServerConnection::DisconnectQueue;

// Joins a server rig with one ordinary client, the viewer, and a list of demo ships that
// LogInShips fills. Tests read server state through the rig and what a player would see through
// the viewer's own world.
struct DemoRig {
  DemoRig() : viewer(rig.Bot(1)) {}

  // Ten demo ships named as the server halves name them, logged in and put beside the viewer.
  void LogInShips(int count) {
    // Holds lower-case names, because DemoBotNames::For compares candidates in lower case while
    // returning the name with its capitals. Each chosen name goes in before the next ship asks, so
    // no two ships of the rig share a name.
    std::unordered_set<std::string> taken;
    {
      engine::World::Scope s(rig.w.world());
      for (int i = 0; i < count; ++i) {
        const int account = 980070000 + i;
        std::string name = DemoBotNames::For(account, &taken);
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        taken.insert(lower);
        auto conn = DemoServerShips::Connect(account);
        ASSERT_NE(conn, nullptr);
        ships.push_back({conn, name});
      }
    }
    // The manager builds their players as its share of a frame allows.
    ASSERT_TRUE(rig.Until([&] {
      engine::World::Scope s(rig.w.world());
      bool all = true;
      // The login call stands left of the &&, so each ship not yet accepted is asked in every pass
      // even after another was refused. Accepted ships are skipped on later passes, and the wait
      // ends on a pass with no refusal.
      for (auto& ship : ships)
        if (!ship.loginAsked) all = (ship.loginAsked = DemoServerShips::LogIn(*ship.conn, ship.name)) && all;
      return all;
    }, 30));
    // A login that was accepted is not yet finished: the player must carry its account id and its
    // load routine must be back at 0. Placing comes after this, so it acts on loaded ships.
    ASSERT_TRUE(rig.Until([&] {
      for (auto& ship : ships) {
        auto* id = Player(ship)->GetComponent<PlayerIdentityOnline>();
        if (id->playerId.Value() != ship.conn->accountId || id->serverLoginLoadRoutine != 0) return false;
      }
      return true;
    }, 60));
    engine::GameObject* mine = rig.w.ServerShipOf(viewer);
    for (auto& ship : ships) test::PlaceBeside(*Player(ship), *mine);
  }
  // The shared pointer keeps the connection object readable after the server has dropped it, which
  // the disconnect test needs for its account id.
  struct Ship {
    std::shared_ptr<net::DemoServerConnection> conn;
    std::string name;
    bool loginAsked = false;
  };
  static engine::GameObject* Player(const Ship& s) { return DemoServerShips::PlayerOf(*s.conn); }
  // The filter selects by kind only, so the account is matched here, each match adding 1. At most
  // 1000 entries are looked at.
  size_t Audit(std::string_view kind, int account) {
    engine::World::Scope scope(rig.w.world());
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    size_t n = 0;
    for (const auto& e : ServerAuditLog::Latest(1000, &f)) n += e.accountId == account;
    return n;
  }

  // Must stay declared before viewer, whose initializer calls rig.Bot(1): members are built in
  // declaration order. The ships, declared last, are released first.
  test::RunRig rig{{}};
  test::PlayerWorld::Client& viewer;
  std::vector<Ship> ships;
};

TEST(DemoServerShips, ALoadTestServerLogsInDemoShipsThatAClientSeesAsPlayers) {
  DemoRig d;
  d.LogInShips(10);
  auto& client = net::NetworkClient::For(*d.viewer.world);
  // The server's net id finds the client's copy of the same object. A copy not spawned yet, or one
  // whose name or account has not arrived, means another try.
  ASSERT_TRUE(d.rig.Until([&] {
    for (auto& ship : d.ships) {
      auto* seen = client.FindSpawned(DemoRig::Player(ship)->GetComponent<net::NetworkIdentity>()->netId());
      auto* profile = seen ? seen->Owner()->GetComponent<PlayerShipProfileOnline>() : nullptr;
      if (!profile || profile->playerName.Value() != ship.name || profile->accountId.Value() != ship.conn->accountId)
        return false;
    }
    return true;
  }, 60)) << "the client shows every demo ship as a player ship under its name";

  engine::World::Scope s(d.rig.w.world());
  auto& server = d.rig.w.server();
  for (auto& ship : d.ships) {
    EXPECT_LT(ship.conn->connectionId(), 0);
    EXPECT_EQ(ship.conn->address(), "demo");
    EXPECT_EQ(server.FindConnection(ship.conn->connectionId()), ship.conn.get());
    // The server sends them spawns and changes like any observer; all of it is discarded.
    EXPECT_FALSE(ship.conn->observing().empty());
    EXPECT_TRUE(ship.conn->Send(net::msg::Scene{"Nowhere", 0}));
  }
  // Gives the server frames to send in, so that the zero queued bytes below show that output for a
  // connection without a client does not pile up.
  d.rig.w.Step(2);
  for (auto& ship : d.ships) {
    EXPECT_TRUE(ship.conn->isConnected());
    EXPECT_EQ(ship.conn->queuedBytes(), 0u);
  }
  // Ten demo ships and the viewer: both kinds count as online accounts.
  EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 11);
}

TEST(DemoServerShips, ADisconnectIsQueuedOnceAndRunsTheWholeDropNextFrame) {
  DemoRig d;
  d.LogInShips(2);
  auto& server = d.rig.w.server();
  const auto& ship = d.ships[0];
  const int account = ship.conn->accountId, id = ship.conn->connectionId();
  {
    engine::World::Scope s(d.rig.w.world());
    const int online = TidewatchNetworkManager::OnlineAccountCount();
    // A marker value: read back from the save after the drop, it can only be 777 if the live stats
    // were written, since a missing entry gives the default 0.
    DemoRig::Player(ship)->GetComponent<PlayerStatsOnline>()->currentHp = 777;
    ship.conn->Disconnect();
    static_cast<net::NetworkConnection&>(*ship.conn).Disconnect();  // as the server's own paths ask
    EXPECT_EQ(server.FindConnection(id), ship.conn.get()) << "never inside the asking call";
    ASSERT_NE(Queue::Instance(), nullptr);
    // Two requests for the same connection leave a single entry.
    EXPECT_EQ(Queue::Instance()->pendingCount(), 1u);
    EXPECT_EQ(d.Audit("player.logout", account), 0u);
    d.rig.w.Step(1);
    EXPECT_EQ(server.FindConnection(id), nullptr);
    EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), online - 1);
    EXPECT_NE(PlayerOfflineKeeper::ServerFindOfflineShip(account), nullptr) << "the ship stays, offline";
    EXPECT_EQ(PlayerSaveUtility::LoadInt(account, PlayerSessionSaveOnline::HpKey, 0), 777) << "the session was saved";
  }
  // Further frames would let a second drop show up as a second logout entry.
  d.rig.w.Step(5);
  EXPECT_EQ(d.Audit("player.logout", account), 1u) << "the drop ran once";

  // One the server removed by other means meanwhile is skipped.
  const auto& other = d.ships[1];
  {
    engine::World::Scope s(d.rig.w.world());
    // The direct disconnect logs its logout at once, before any frame is stepped. The frames that
    // follow let the queue reach the earlier request, which must leave the count at 1 and the
    // queue empty.
    other.conn->Disconnect();
    server.Disconnect(*other.conn);
  }
  EXPECT_EQ(d.Audit("player.logout", other.conn->accountId), 1u);
  d.rig.w.Step(3);
  EXPECT_EQ(d.Audit("player.logout", other.conn->accountId), 1u);
  engine::World::Scope s(d.rig.w.world());
  EXPECT_EQ(Queue::Instance()->pendingCount(), 0u);
}

TEST(DemoServerShips, OnlyALoadTestServerTakesDemoConnections) {
  {
    test::PlayerWorld plain;
    engine::World::Scope s(plain.world());
    const size_t before = plain.server().connections().size();
    EXPECT_EQ(DemoServerShips::Connect(980070001), nullptr);
    EXPECT_EQ(plain.server().connections().size(), before);
  }
  test::RunRig rig{{}};
  engine::World::Scope s(rig.w.world());
  auto& server = rig.w.server();
  // Zero and positive ids are refused, so a detached connection needs a negative one.
  for (int id : {0, 5}) {
    auto conn = std::make_shared<net::DemoServerConnection>(id, 1, &server.limits);
    EXPECT_FALSE(server.AddDetachedConnection(conn)) << "the ids of transport connections: " << id;
  }
  auto first = DemoServerShips::Connect(980070001), second = DemoServerShips::Connect(980070002);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->connectionId(), second->connectionId());
  // A different object with another account, refused because its id is already registered.
  auto clash = std::make_shared<net::DemoServerConnection>(first->connectionId(), 1, &server.limits);
  EXPECT_FALSE(server.AddDetachedConnection(clash)) << "an id in use";
}

}  // namespace
}  // namespace tdw
