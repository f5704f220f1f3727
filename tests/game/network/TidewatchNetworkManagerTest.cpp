// The network manager: send rates, the online registry, duplicate logins, offline ships and
// the server's stop, with a server world and client worlds over the in-memory transport.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/common/ServerAuditLog.h"
#include "game/maps/InterestRig.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipVisualFixture.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/network/SessionRig.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/common/PlayerSaveUtility.h"
#include "net/NetworkIdentity.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::SessionRig;

// Enters the server's world itself, so a caller need not hold a scope. At most 100 entries come
// back, so an exact count in a test holds only while the kind has fewer than that.
std::vector<ServerAuditLog::Entry> Audit(SessionRig& rig, std::string_view kind) {
  engine::World::Scope scope(*rig.server);
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  return ServerAuditLog::Latest(100, &f);
}

// False while the client has no player object yet or the server has none with the same net id. A
// player object alone is not enough: its playerId must also match the account, which for a token
// such as "good-42" is 42.
bool LoggedIn(SessionRig& rig, SessionRig::Client& c, int id) {
  auto* p = rig.ServerPlayerOf(c);
  return p && p->playerId.Value() == id;
}

// Counts player objects by account, whether or not a connection still owns them, so a ship left
// behind by a dropped client counts too. Each comparison adds 0 or 1.
int PlayersOf(SessionRig& rig, int id) {
  int n = 0;
  for (auto* p : rig.ServerPlayers()) n += p->playerId.Value() == id;
  return n;
}

TEST(TidewatchNetworkManager, SendRatesAreClampedForServerAndClient) {
  struct Case {
    int in, server, client;
  };
  // 0 and 5 are raised to the floor of 10 on both sides, and 60 passes unchanged. 500 and 300 show
  // the two ceilings: 120 for the server, 240 for the client.
  for (const Case& c : {Case{5, 10, 10}, Case{500, 120, 240}, Case{300, 120, 240}, Case{0, 10, 10}, Case{60, 60, 60}}) {
    EXPECT_EQ(TidewatchNetworkManager::ServerSendRate(c.in), c.server) << c.in;
    EXPECT_EQ(TidewatchNetworkManager::ClientSendRate(c.in), c.client) << c.in;
  }
  SessionRig rig;
  auto& c = rig.Connect("Captain", "good-1");
  // Both rates are set after the server and the client have started, so the managers must pick
  // them up while running; the two frames below give them the chance.
  rig.sm->serverTickRate = 500;
  c.manager->clientTickRate = 300;
  rig.Step(2);
  EXPECT_EQ(rig.S().sendRate, 120);
  EXPECT_EQ(c.Net().sendRate, 240);
}

TEST(TidewatchNetworkManager, TheRegistryKeepsOneConnectionPerAccount) {
  SessionRig rig;
  auto& a = rig.Connect("A", "good-1");
  auto& b = rig.Connect("B", "good-2");
  // Both logins must be complete first, because the connections below are read from the server's
  // player objects, and ServerPlayerOf gives nullptr until they exist.
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, a, 1) && LoggedIn(rig, b, 2); }));
  net::NetworkConnection* ca = rig.ServerPlayerOf(a)->connectionToClient();
  net::NetworkConnection* cb = rig.ServerPlayerOf(b)->connectionToClient();
  {
    engine::World::Scope scope(*rig.server);
    using M = TidewatchNetworkManager;
    M::ServerRegisterOnlineAccount(1, ca);  // the same connection again: nothing changes
    EXPECT_EQ(M::OnlineAccountCount(), 2);
    // Account 1 belongs to ca, so an unregister that names cb is refused and the entry stays.
    // Without that check, the end of one session could remove the entry of another session on the
    // same account.
    EXPECT_FALSE(M::ServerUnregisterOnlineAccount(1, cb));
    EXPECT_EQ(M::GetOnlineConnection(1), ca);
    // The question is asked from the given connection's side: account 1 is held by ca, which is
    // another connection for cb but not for ca itself.
    EXPECT_TRUE(M::IsAccountOnlineOnOtherConnection(1, cb));
    EXPECT_FALSE(M::IsAccountOnlineOnOtherConnection(1, ca));
    EXPECT_TRUE(M::IsAccountCurrentlyOnline(2));
    // Account ids of zero and below never enter the registry: registering one stores nothing, and
    // the lookups that follow answer as for an absent account.
    for (int bad : {0, -5}) {
      M::ServerRegisterOnlineAccount(bad, ca);
      EXPECT_EQ(M::GetOnlineConnection(bad), nullptr);
      EXPECT_FALSE(M::ServerUnregisterOnlineAccount(bad, ca));
      EXPECT_FALSE(M::IsAccountCurrentlyOnline(bad));
    }
    // A null connection is ignored even with a valid id, so the count stays at 2. Then cb, the
    // holder of account 2, may remove its own entry, which leaves 1.
    M::ServerRegisterOnlineAccount(3, nullptr);
    EXPECT_EQ(M::OnlineAccountCount(), 2);
    EXPECT_TRUE(M::ServerUnregisterOnlineAccount(2, cb));
    EXPECT_EQ(M::OnlineAccountCount(), 1);
  }
  // Where no server runs the server operations refuse and say so.
  engine::World::Scope scope(*a.world);
  // Capture is switched on before the refused call so that its message is kept. Account 1 is still
  // registered in the server's world; the answer is false because the client's world is the one in
  // scope.
  a.world->EnableLogCapture(true);
  EXPECT_FALSE(TidewatchNetworkManager::IsAccountCurrentlyOnline(1));
  EXPECT_TRUE(a.world->LogContains("IsAccountCurrentlyOnline: sunucu çalışmıyor"));
}

TEST(TidewatchNetworkManager, ASecondLoginClosesTheFirstSessionAndTakesOverItsShip) {
  SessionRig rig;
  auto& first = rig.Connect("Captain", "good-42");
  // The first login has to be complete before the second client connects, or it would not be
  // settled which of the two sessions is the older one.
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, first, 42); }));
  engine::Vec3 oldPlace;
  {
    // Ships are moved through their mover, which keeps them on the lattice.
    engine::World::Scope scope(*rig.server);
    // The mover may shift the point to the lattice, so the place is read back instead of taken as
    // (3, 4). That point lies 5 from the origin; the check for more than 4 leaves room for the
    // shift and still shows that the ship left the origin.
    rig.ServerPlayerOf(first)->GetComponent<ShipMovement>()->ServerClearTargetPosition({3, 4, 0});
    oldPlace = rig.ServerPlayerOf(first)->transform().position();
  }
  ASSERT_GT(oldPlace.xy().Magnitude(), 4.0f);

  auto& second = rig.Connect("Captain", "good-42");
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, second, 42); }));
  // The new login and the closing of the old connection are seen in different worlds and need not
  // fall in the same frame, so each has its own wait.
  ASSERT_TRUE(rig.StepUntil([&] { return !first.Net().isConnected(); }));
  rig.Step(2);

  PlayerIdentityOnline* now = rig.ServerPlayerOf(second);
  EXPECT_EQ(PlayersOf(rig, 42), 1) << "one ship per account";
  EXPECT_EQ(now->transform().position(), oldPlace) << "the new ship continues at the old one's place";
  {
    engine::World::Scope scope(*rig.server);
    EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 1);
    EXPECT_EQ(TidewatchNetworkManager::GetOnlineConnection(42), now->connectionToClient());
    // The old ship must not linger as an offline ship after the takeover, or the account would
    // have two ships.
    EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(42), nullptr);
  }
  auto logouts = Audit(rig, "player.logout");
  ASSERT_EQ(logouts.size(), 1u) << "the first session closed like any drop";
  EXPECT_EQ(logouts[0].accountId, 42);
  EXPECT_NE(logouts[0].dataJson.value_or("").find("\"sec\":"), std::string::npos);
  // Two logins against one logout: the second session is still open.
  EXPECT_EQ(Audit(rig, "player.login").size(), 2u);
}

TEST(TidewatchNetworkManager, ADroppedShipStaysOfflineForItsTimeThenGoes) {
  SessionRig rig;
  rig.sm->offlineShipStaySeconds = 2;
  auto& c = rig.Connect("Captain", "good-5");
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, c, 5); }));
  c.manager->StopClient();
  // Three frames let the server notice the drop and are far shorter than the 2 s stay, so the ship
  // must still be there.
  rig.Step(3);
  ASSERT_EQ(PlayersOf(rig, 5), 1) << "the ship stays in the world";
  {
    engine::World::Scope scope(*rig.server);
    // The offline ship is found by account through its keeper, while the online registry has
    // already let the account go: a waiting ship does not count as online.
    PlayerOfflineKeeper* keeper = PlayerOfflineKeeper::ServerFindOfflineShip(5);
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(keeper->isOffline.Value());
    EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 0);
  }
  auto logouts = Audit(rig, "player.logout");
  ASSERT_EQ(logouts.size(), 1u);
  EXPECT_EQ(logouts[0].message.value_or(""), "Oyundan çıktı (0 dk oynadı).");
  // With the three frames above this makes 133 frames of 1/60 s, about 2.2 s of world time, which
  // is past the stay of 2 s.
  rig.Step(130);  // a little over 2 s
  EXPECT_EQ(PlayersOf(rig, 5), 0);
  engine::World::Scope scope(*rig.server);
  EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(5), nullptr);
}

// Seconds are cut down to whole minutes, not rounded: 59 gives 0 and 125 gives 2. A negative
// length gives the message without a play time.
TEST(TidewatchNetworkManager, LogoutMessagesCountWholeMinutes) {
  EXPECT_EQ(TidewatchNetworkManager::LogoutMessage(-1), "Oyundan çıktı.");
  EXPECT_EQ(TidewatchNetworkManager::LogoutMessage(59), "Oyundan çıktı (0 dk oynadı).");
  EXPECT_EQ(TidewatchNetworkManager::LogoutMessage(125), "Oyundan çıktı (2 dk oynadı).");
}

TEST(TidewatchNetworkManager, StoppingTheServerAuditsAndWritesEverySession) {
  SessionRig rig;
  auto& c = rig.Connect("Captain", "good-8");
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, c, 8); }));
  rig.Step(8);
  {
    engine::World::Scope scope(*rig.server);
    rig.sm->StopServer();
  }
  // The rig's temporary folder is the server's persistent data path, and the file carries the
  // account id. It is read with no flush in between, so it has to be on disk once StopServer
  // returns.
  auto file = rig.dir.path() / "players" / "player_8.dat";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(test::ReadText(file).find("RegisterDate"), std::string::npos);
  EXPECT_EQ(Audit(rig, "server.start").size(), 1u);
  EXPECT_EQ(Audit(rig, "server.stop").size(), 1u);
}

// The calls the hit points and the disconnect make into the skins, the fire and the bonus
// maps arrive (those components count them).
TEST(TidewatchNetworkManager, TheHitPointsAndTheDisconnectReachTheirNeighbours) {
  SessionRig rig;
  auto& c = rig.Connect("Captain", "good-8");
  ASSERT_TRUE(rig.StepUntil([&] { return LoggedIn(rig, c, 8); }));
  rig.Step(8);
  engine::GameObject* ship = rig.ServerPlayerOf(c)->Owner();
  ASSERT_NE(c.Net().localPlayer(), nullptr);
  engine::GameObject* own = c.Net().localPlayer()->Owner();
  ShipFireEffect *serverFire = nullptr, *clientFire = nullptr;
  {
    engine::World::Scope scope(*rig.server);
    test::AddBattleVisuals(*ship);
    serverFire = ship->GetComponentInChildren<ShipFireEffect>(true);
  }
  {
    engine::World::Scope scope(*c.world);
    test::AddBattleVisuals(*own);
    clientFire = own->GetComponentInChildren<ShipFireEffect>(true);
  }
  ASSERT_TRUE(serverFire && clientFire);
  auto* skin = own->GetComponent<PlayerShipSkinOnline>();
  ASSERT_NE(skin, nullptr);
  // The login may already have refreshed the look, so the test compares against this starting
  // count instead of zero.
  const int refreshes = skin->damageStateRefreshes;
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  // The worn skin raised the maximum above the hit points the ship logged in with.
  const int max = stats->maxHp.Value();
  // The hit points are read apart from the maximum because they can differ. With a maximum of 1000
  // and 900 left, the blow takes 700 and the client must show 200 / 1000 = 0.2.
  const int before = stats->currentHp.Value();
  {
    engine::World::Scope scope(*rig.server);
    // Multiplying before dividing matters in whole numbers: 7 / 10 on its own would be 0. The
    // expected fraction below repeats the same expression, so both round alike.
    stats->ServerTakeDamage(max * 7 / 10);  // across 40 % of the hull
  }
  rig.Step(5);
  EXPECT_EQ(skin->damageStateRefreshes, refreshes + 1) << "the health crossing refreshes the damage look";
  EXPECT_GE(clientFire->fireStateUpdates, 1);
  EXPECT_NEAR(clientFire->lastHealthFraction, static_cast<float>(before - max * 7 / 10) / static_cast<float>(max), 1e-4f);
  {
    engine::World::Scope scope(*rig.server);
    // A blow of the full maximum exceeds what is left after the first one, so it sinks the ship
    // whatever it logged in with.
    stats->ServerTakeDamage(max);
    ASSERT_TRUE(stats->isDead);
  }
  EXPECT_EQ(serverFire->fireStops, 1) << "the death puts the fire out";

  auto* bonus = ship->GetComponent<PlayerBonusMapOnline>();
  ASSERT_NE(bonus, nullptr);
  bonus->runMap = 0;  // a run going on
  // The handle can tell whether the ship was destroyed, which a raw pointer cannot. It is checked
  // before bonus is read, since that pointer is only good while the ship lives.
  engine::Handle<engine::GameObject> kept = ship;
  c.manager->StopClient();
  rig.Step(3);
  ASSERT_TRUE(kept.Alive()) << "the ship stays as an offline ship";
  EXPECT_FALSE(bonus->IsInRun()) << "the disconnect stops the bonus-map run";
}

// On the world maps the session is loaded, so the stop has something to write: the place the
// ship sailed to after the login's save, and its map.
TEST(TidewatchNetworkManager, StoppingTheServerStoresWhereEveryShipIs) {
  test::InterestRig rig(1);
  ASSERT_NE(rig.Ship(0), nullptr);
  constexpr int account = 1;  // the rig logs client 0 in as account 1
  rig.Place(rig.Ship(0), 3, 1, 30, 170);
  rig.Step(3);
  // The place is read back because placing may shift the ship a little, here by less than 0.5. The
  // saved values are then held against the real place within 0.001.
  const engine::Vec3 at = rig.Ship(0)->transform().position();
  ASSERT_NEAR(at.x, 30, 0.5f);
  engine::World::Scope scope(rig.server);
  using Save = PlayerSessionSaveOnline;
  // Shows that the stored map is not 3 yet, so a 3 found later can only have been written after
  // this point.
  ASSERT_NE(PlayerSaveUtility::LoadInt(account, Save::MapNumKey, 0), 3) << "not stored before the stop";
  TidewatchNetworkManager::Instance()->StopServer();
  ASSERT_TRUE(PlayerSaveUtility::FlushAllAndWait(5000));
  // The order matters: the stop hands over the saves, the flush waits until they are written, and
  // only then is the copy in memory dropped, so that the loads below have to read what was stored.
  PlayerSaveUtility::ReleaseFromMemory(account);
  // The fallback of -1 is far from the ship's place near (30, 170), so a missing key fails the
  // check instead of passing by chance.
  EXPECT_NEAR(PlayerSaveUtility::LoadFloat(account, Save::PosXKey, -1), at.x, 1e-3f);
  EXPECT_NEAR(PlayerSaveUtility::LoadFloat(account, Save::PosYKey, -1), at.y, 1e-3f);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(account, Save::MapNumKey, 0), 3);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(account, Save::MapLayKey, 0), 1);
}

// A login burst on a server whose frames already run over the budget is paced to the utmost:
// one player built every few frames, one interest rebuild a frame. Each newcomer still owns and
// sees its own ship from its first frame and, within a bound of frames, every ship near it.
TEST(TidewatchNetworkManager, APacedLoginBurstStillShowsEachPlayerTheShipsNearIt) {
  SessionRig rig;
  constexpr int kPlayers = 6;
  {
    engine::World::Scope scope(*rig.server);
    ASSERT_NE(MapInterestManagement::Instance(), nullptr);
    // A budget this small is used up by the first rebuild of a frame, so the others have to wait
    // for later frames.
    MapInterestManagement::Instance()->core.maxRebuildMsPerFrame = 1e-9;
  }
  for (int i = 0; i < kPlayers; ++i)
    rig.Connect("Captain" + std::to_string(i), "good-" + std::to_string(7100 + i) + ":Captain" + std::to_string(i));
  auto step = [&] {
    // Set again before every frame, not once, so that each server step starts with a previous
    // frame 7 ms over the budget.
    rig.server->frameTimings().SetLastStepMs(rig.sm->frameBudgetMs + 7);  // the frame before ran over
    rig.Step();
  };
  auto players = [&] {
    std::vector<net::NetworkConnection*> out;
    // A connection whose player object is not built yet has no identity and is left out.
    for (const auto& [id, conn] : rig.S().connections())
      if (conn->identity()) out.push_back(conn.get());
    return out;
  };
  bool ownShipMissed = false;
  std::vector<int> addFrames;
  size_t built = 0;
  auto allLoggedIn = [&] {
    // Clients are stored in the order they connect, so index i is the client that logs in as
    // account 7100 + i.
    for (int i = 0; i < kPlayers; ++i)
      if (!LoggedIn(rig, *rig.clients[static_cast<size_t>(i)], 7100 + i)) return false;
    return true;
  };
  for (int frame = 0; frame < 60 * 120 && !allLoggedIn(); ++frame) {
    step();
    const auto now = players();
    // Checked after every frame and kept once true: a ship missing only in its first frame would
    // be visible again by the end and go unnoticed.
    for (auto* c : now) ownShipMissed = ownShipMissed || !c->observing().count(c->identity()->netId());
    // A count above that of the frame before marks a frame in which a player was built.
    if (now.size() > built) addFrames.push_back(frame);
    built = now.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the website answers on its own thread
  }
  ASSERT_TRUE(allLoggedIn());
  EXPECT_FALSE(ownShipMissed) << "a newcomer sees its own ship from the frame it is built in";
  // Adds in frames 10 and 12 pass, adds in 10 and 11 do not: at least one frame without an add
  // must lie between them.
  for (size_t i = 1; i < addFrames.size(); ++i) EXPECT_GE(addFrames[i] - addFrames[i - 1], 2) << "paced adds";
  // Every pair of ships on one map within the observer distance sees each other.
  auto unseenNearPairs = [&](int& nearPairs) {
    engine::World::Scope scope(*rig.server);
    const float dist = MapInterestManagement::Instance()->core.hardObserverDistance;
    int unseen = 0;
    nearPairs = 0;
    for (auto* a : players())
      for (auto* b : players()) {
        if (a == b) continue;
        const InterestView va = MapInterestManagement::ViewOf(a->identity()), vb = MapInterestManagement::ViewOf(b->identity());
        if (va.mapNumber != vb.mapNumber || va.mapLayer != vb.mapLayer || engine::Vec2::Distance(va.pos, vb.pos) > dist)
          continue;
        // Pairs are counted in both directions, since a seeing b does not prove that b sees a. Six
        // ships all near each other give 30.
        ++nearPairs;
        unseen += a->observing().count(b->identity()->netId()) == 0;
      }
    return unseen;
  };
  int nearPairs = 0, frames = 0;
  // The wait ends after 1800 frames, 30 s of world time; ships still unseen then fail the last
  // check, which reports the frame count.
  while (unseenNearPairs(nearPairs) > 0 && frames < 60 * 30) {
    step();
    ++frames;
  }
  // Without this check the test would pass emptily if no two ships were near each other, because
  // nothing could then be unseen.
  EXPECT_GT(nearPairs, 0) << "the newcomers start near each other";
  EXPECT_EQ(unseenNearPairs(nearPairs), 0) << "after " << frames << " frames";
}

}  // namespace
}  // namespace tdw
