// Offline ships: a dropped connection leaves its ship at sea for the stay time, where it can
// still be shot; a login inside the window takes it over with what happened meanwhile; the
// top bar's immediate logout is refused mid-fight; a ship that never logged in goes at once.
#include <gtest/gtest.h>

#include "game/combat/PlayerCombatOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/network/SessionRig.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {
namespace {

using test::SessionRig;

// Plays whole sessions through a rig of one server and its clients to pin down when a ship
// outlives its connection. LogIn waits until the server's player for a client shows the expected
// account id, and Drop cuts the connection from the client's side; the tests then watch the old
// ship through a handle. Calls into server components are made inside a scope of the server's
// world, and requests from the player inside the client's.
PlayerIdentityOnline* LogIn(SessionRig& rig, SessionRig::Client& c, int id) {
  // A fatal assertion is not allowed in a function that returns a value, so a timeout only records
  // a failure and the result may be null; callers assert on it before going on.
  EXPECT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ServerPlayerOf(c);
    return p && p->playerId.Value() == id;
  }));
  rig.Step(10);
  return rig.ServerPlayerOf(c);
}

// The server gets three steps to notice the lost connection, so the ship's fate can be judged only
// after this returns.
void Drop(SessionRig& rig, SessionRig::Client& c) {
  c.manager->StopClient();
  rig.Step(3);
}

TEST(OfflineShip, ADroppedShipStaysCanBeShotAndIsTakenOverByTheNextLogin) {
  SessionRig rig;
  rig.sm->offlineShipStaySeconds = 5;
  auto& a = rig.Connect("A", "good-7");
  PlayerIdentityOnline* first = LogIn(rig, a, 7);
  ASSERT_NE(first, nullptr);
  // A handle instead of a pointer, because the object is destroyed during the test and Alive()
  // must still give an answer afterwards.
  engine::Handle<engine::GameObject> oldShip = first->Owner();
  {
    engine::World::Scope scope(*rig.server);
    oldShip->GetComponent<ShipMovement>()->ServerClearTargetPosition({12, -3, 0});
  }
  const engine::Vec3 oldPlace = oldShip->transform().position();
  // Confirms that the ship really is near x = 12 before its place is recorded for comparison with
  // the new ship's.
  ASSERT_GT(oldPlace.x, 11.0f);
  Drop(rig, a);
  ASSERT_TRUE(oldShip.Alive()) << "the ship stays at sea";
  auto* keeper = oldShip->GetComponent<PlayerOfflineKeeper>();
  EXPECT_TRUE(keeper->isOffline);
  {
    engine::World::Scope scope(*rig.server);
    EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(7), keeper);
    // The call returns the damage dealt: all 250 points count, with no reduction for being
    // offline.
    EXPECT_EQ(oldShip->GetComponent<PlayerStatsOnline>()->ServerTakeDamage(250), 250) << "offline ships can be shot";
  }
  const int leftOffline = oldShip->GetComponent<PlayerStatsOnline>()->currentHp;

  auto& b = rig.Connect("A", "good-7");
  PlayerIdentityOnline* second = LogIn(rig, b, 7);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(oldShip.Alive()) << "taken over at once, not after the stay";
  rig.Step(300);  // past the session load: the carried-over damage is not undone
  engine::World::Scope scope(*rig.server);
  EXPECT_EQ(rig.ServerPlayers().size(), 1u);
  EXPECT_EQ(second->transform().position(), oldPlace) << "the new ship continues at the old one's place";
  EXPECT_EQ(second->GetComponent<PlayerStatsOnline>()->currentHp, leftOffline) << "the damage taken offline carries over";
  // Had the old ship been at full hit points, the comparison above would also hold for a new ship
  // that carried nothing over.
  EXPECT_LT(leftOffline, second->GetComponent<PlayerStatsOnline>()->maxHp.Value());
  EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(7), nullptr);
}

TEST(OfflineShip, APlayerReturningToAShipSunkOfflineSeesTheDeathPanel) {
  SessionRig rig;
  rig.sm->offlineShipStaySeconds = 5;
  auto& a = rig.Connect("A", "good-7");
  PlayerIdentityOnline* first = LogIn(rig, a, 7);
  ASSERT_NE(first, nullptr);
  engine::Handle<engine::GameObject> oldShip = first->Owner();
  Drop(rig, a);
  ASSERT_TRUE(oldShip.Alive());
  {
    engine::World::Scope scope(*rig.server);
    auto* stats = oldShip->GetComponent<PlayerStatsOnline>();
    // One point more than the maximum sinks the ship whatever its current hit points are.
    stats->ServerTakeDamage(stats->maxHp.Value() + 1);
    ASSERT_TRUE(stats->isDead) << "sunk while offline";
  }

  auto& b = rig.Connect("A", "good-7");
  PlayerIdentityOnline* second = LogIn(rig, b, 7);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(oldShip.Alive());
  EXPECT_TRUE(second->GetComponent<PlayerStatsOnline>()->isDead);
  auto* own = b.Net().localPlayer();
  ASSERT_NE(own, nullptr);
  // Read on the client's own copy: the death has to reach the returning player, not only the
  // server's new ship.
  EXPECT_TRUE(own->Owner()->GetComponent<PlayerStatsOnline>()->clientDeathPanelShown);
}

TEST(OfflineShip, NobodyReturnsSoTheShipIsSavedAndRemovedWhenTheStayEnds) {
  SessionRig rig;
  rig.sm->offlineShipStaySeconds = 2;
  auto& a = rig.Connect("A", "good-8");
  PlayerIdentityOnline* p = LogIn(rig, a, 8);
  ASSERT_NE(p, nullptr);
  engine::Handle<engine::GameObject> ship = p->Owner();
  Drop(rig, a);
  ASSERT_TRUE(ship.Alive());
  {
    engine::World::Scope scope(*rig.server);
    // If this call replaced the running stay of 2 seconds, the ship would still be there at the
    // last check.
    ship->GetComponent<PlayerOfflineKeeper>()->ServerBeginOfflineCountdown(100);  // a second drop: no restart
  }
  // The two waits bracket the stay: with the three steps in Drop, the ship is still there after 63
  // steps and gone after 143.
  rig.Step(60);
  EXPECT_TRUE(ship.Alive());
  rig.Step(80);
  EXPECT_FALSE(ship.Alive());
  engine::World::Scope scope(*rig.server);
  EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(8), nullptr);
  EXPECT_TRUE(rig.ServerPlayers().empty());
}

TEST(OfflineShip, AShipWhoseLoginNeverFinishedIsRemovedAtOnce) {
  SessionRig rig;
  auto& a = rig.Connect("A", "slow-9");
  // Waits only for the player object. LogIn would not do here, since it waits for an account id
  // that does not come while the site holds its answer back.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayerOf(a) != nullptr; }));
  engine::Handle<engine::GameObject> ship = rig.ServerPlayerOf(a)->Owner();
  Drop(rig, a);
  EXPECT_FALSE(ship.Alive()) << "no account: nothing can take it over";
  rig.site.ReleaseSlow();
}

TEST(OfflineShip, ImmediateLogoutIsRefusedMidFightAndBeforeTheCountdown) {
  SessionRig rig;
  auto& a = rig.Connect("A", "good-10");
  PlayerIdentityOnline* p = LogIn(rig, a, 10);
  ASSERT_NE(p, nullptr);
  engine::Handle<engine::GameObject> ship = p->Owner();
  auto* clientKeeper = a.Net().localPlayer()->Owner()->GetComponent<PlayerOfflineKeeper>();
  auto askToLeave = [&] {
    {
      engine::World::Scope scope(*a.world);
      clientKeeper->CmdRequestImmediateDestroy();
    }
    rig.Step(3);
  };
  askToLeave();
  EXPECT_TRUE(ship.Alive()) << "before the countdown could have run out";

  // Coarser steps shorten the wait: 130 steps of 0.25 s make 32.5 s, just over the countdown.
  rig.dt = 0.25;
  rig.Step(130);  // past the 30 s countdown
  {
    engine::World::Scope scope(*rig.server);
    ship->GetComponent<PlayerStatsOnline>()->ServerTakeDamage(10);
  }
  askToLeave();
  EXPECT_TRUE(ship.Alive()) << "under attack";
  // Another 32.5 s without a hit lets the damage above age out, so the next refusal can come only
  // from the attack flag.
  rig.Step(130);
  // Only the flag matters here: the attack loop is switched off, so no missing target ends it.
  auto* combat = ship->GetComponent<PlayerCombatOnline>();
  {
    engine::World::Scope scope(*rig.server);
    combat->SetEnabled(false);
    combat->autoAttacking = true;
  }
  askToLeave();
  EXPECT_TRUE(ship.Alive()) << "attacking";
  {
    engine::World::Scope scope(*rig.server);
    combat->autoAttacking = false;
  }
  // Nothing is waited for once the flag is cleared: attacking refuses a request while it lasts but
  // does not start the countdown again.
  askToLeave();
  EXPECT_FALSE(ship.Alive()) << "quiet for the whole countdown: leaves at once";
  engine::World::Scope scope(*rig.server);
  // Unlike a dropped connection, this exit leaves neither an online account nor an offline ship
  // behind.
  EXPECT_FALSE(TidewatchNetworkManager::IsAccountCurrentlyOnline(10));
  EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(10), nullptr);
}

}  // namespace
}  // namespace tdw
