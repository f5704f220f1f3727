// A server and two clients over the in-memory transport on the real templates: the clients
// show a computer ship's name and bar, its explosion and its removal, and the payouts of its
// sinking reach their wallets; a player who reconnects is paid for the damage of the old ship.
#include <gtest/gtest.h>

#include <algorithm>

#include "NpcRig.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::NpcRig;
using test::Part;
using test::PlayerWorld;

// Finds a client's own copy of a server ship. Each world holds separate objects, so pointers
// cannot be compared and the shared netId is matched instead. Null means the client has no live
// copy, so callers assert the result before reading it.
NpcIdentityOnline* ClientView(PlayerWorld::Client& c, engine::GameObject* serverShip) {
  const auto id = Part<net::NetworkIdentity>(serverShip)->netId();
  for (auto* n : c.world->FindObjectsOfType<NpcIdentityOnline>())
    if (!n->Owner()->Destroyed() && Part<net::NetworkIdentity>(n->Owner())->netId() == id) return n;
  return nullptr;
}

// Reads the wallet in the client's world, so a payout made on the server shows here only once it
// has been synced.
int64_t ClientGold(PlayerWorld::Client& c) { return Part<PlayerWalletOnline>(c.localPlayer())->gold.Value(); }
int64_t ClientXp(PlayerWorld::Client& c) { return Part<PlayerStatsOnline>(c.localPlayer())->totalXp.Value(); }

TEST(NpcPayoutWorld, TwoClientsSeeTheBarTheSinkingAndTheirShares) {
  NpcRig rig;
  // Both had the day's login bonus earlier: the gold read here is the sinking's alone.
  for (int account : {701, 702}) test::CountedToday(rig.w.world(), account);
  auto& ca = rig.w.AddClient(701, rig.Scene(), "Ayla");
  auto& cb = rig.w.AddClient(702, rig.Scene(), "Baran");
  CombatShip a = test::CombatOf(rig.w.ServerShipOf(ca));
  CombatShip b = test::CombatOf(rig.w.ServerShipOf(cb));
  rig.Veteran(a.go);
  rig.Veteran(b.go);
  rig.Place(a, {0, 0});
  rig.Place(b, {1, 0});
  rig.Equip(a, "cannon_long", 10);

  auto* npc = rig.MakeNpc("Marauder", 1000, 5000, 800, 0, {4, 0});
  // A handle, because the ship is destroyed during the test and Alive() is still asked afterwards.
  engine::Handle<engine::GameObject> ship = npc->Owner();
  {
    engine::World::Scope s(rig.w.world());
    npc->useDamageShareReward = true;
  }
  rig.Hit(npc, 400, &b);
  {
    engine::World::Scope s(rig.w.world());
    // The bar also deducts damage still on its way: 1000 - 400 - 200 leaves 400 of 1000, the ratio
    // 0.4 expected below. The landed hit alone would give 0.6.
    npc->pendingDamage = 200;  // a salvo in flight
  }
  rig.w.Sync();
  for (auto* c : {&ca, &cb}) {
    auto* view = ClientView(*c, ship.Get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->clientShownName, "Marauder");
    EXPECT_FLOAT_EQ(view->clientBarRatio, 0.4f);
    EXPECT_EQ(view->clientBarColor.r, view->mediumHpColor.r);
    EXPECT_EQ(view->clientBarColor.g, view->mediumHpColor.g);
  }
  {
    engine::World::Scope s(rig.w.world());
    // The 200 was set by hand, so it is taken back by hand before the real salvoes start.
    npc->pendingDamage = 0;
  }

  // Starting balances, taken before the attack so that the differences at the end hold only what
  // the fight paid.
  const int64_t goldA = ClientGold(ca), goldB = ClientGold(cb);
  const int64_t xpA = ClientXp(ca), xpB = ClientXp(cb);
  rig.Attack(a, CombatShip{ship.Get()});
  double sunkAt = -1;
  // At most 1200 steps of 0.05 s, a minute of game time. The loop ends on the step that sinks the
  // ship, which keeps the timing checks below exact to one step.
  for (int i = 0; i < 1200 && sunkAt < 0; ++i) {
    rig.w.Step(1, 0.05);
    if (npc->deathHandled) sunkAt = rig.Now();
  }
  ASSERT_GE(sunkAt, 0) << "the salvoes sink the ship";
  ASSERT_NE(npc->damageTable.Find(a.go), nullptr);
  const int32_t byA = *npc->damageTable.Find(a.go);
  EXPECT_EQ(byA, 600) << "only the remaining hit points are recorded";
  EXPECT_EQ(*npc->damageTable.Find(b.go), 400);

  // Half a second after the sinking the ship must still exist; the further 0.2 s below passes the
  // removal at 0.6 s.
  rig.w.StepSeconds(0.5, 0.05);
  EXPECT_TRUE(ship.Alive());
  for (auto* c : {&ca, &cb}) {
    auto* view = ClientView(*c, ship.Get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->clientExplosionsPlayed, 1) << "a sinking inside the early window plays no second explosion";
  }
  rig.w.StepSeconds(0.2, 0.05);
  EXPECT_FALSE(ship.Alive()) << "removed 0.6 s after the sinking";
  rig.w.Sync();
  // The 5000 gold is split by recorded damage out of 1000: 600 gives 3000 and 400 gives 2000.
  EXPECT_EQ(ClientGold(ca) - goldA, 3000);
  EXPECT_EQ(ClientGold(cb) - goldB, 2000);
  // The share is 800 * 600 / 1000 = 480, a lower bound because this player's cannon hits earn
  // experience too. The other player's damage was applied directly by the rig, so its 320 is
  // exact.
  EXPECT_GE(ClientXp(ca) - xpA, 480) << "the share, beside what its hits earned";
  EXPECT_EQ(ClientXp(cb) - xpB, 320);
}

TEST(NpcPayoutWorld, AReconnectedPlayerIsPaidForTheOldShipsDamageAndAnOfflineOneIsNot) {
  for (const bool comesBack : {true, false}) {
    SCOPED_TRACE(comesBack ? "reconnected" : "offline");
    NpcRig rig;
    auto& ca = rig.w.AddClient(711, rig.Scene());
    auto& cb = rig.w.AddClient(712, rig.Scene());
    CombatShip a = test::CombatOf(rig.w.ServerShipOf(ca));
    CombatShip b = test::CombatOf(rig.w.ServerShipOf(cb));
    rig.Place(a, {0, 0});
    rig.Place(b, {1, 0});
    auto* npc = rig.MakeNpc("Sharer", 400, 4000);
    {
      engine::World::Scope s(rig.w.world());
      npc->useDamageShareReward = true;
    }
    rig.Hit(npc, 300, &a);
    // The 300 damage is recorded against this ship object, which is gone by the time of the
    // sinking.
    engine::Handle<engine::GameObject> oldShip = a.go;
    {
      engine::World::Scope s(*ca.world);
      net::NetworkClient::For(*ca.world).Disconnect();
    }
    rig.w.Step(3);
    rig.DestroyShip(oldShip.Get());  // its offline stay is over
    // The same account joins again and gets a new ship object, so the payout can reach it only by
    // matching the account.
    PlayerWorld::Client* back = comesBack ? &rig.w.AddClient(711, rig.Scene()) : nullptr;
    engine::GameObject* newShip = back ? rig.w.ServerShipOf(*back) : nullptr;
    // Balances are read before the last hit because the payout happens inside it, with no step in
    // between.
    const int64_t newBefore = newShip ? Part<PlayerWalletOnline>(newShip)->gold.Value() : 0;
    const int64_t bBefore = rig.Gold(b);
    rig.Hit(npc, 100, &b);
    ASSERT_TRUE(npc->deathHandled);
    if (newShip) {
      EXPECT_EQ(Part<PlayerWalletOnline>(newShip)->gold.Value() - newBefore, 3000);
      EXPECT_EQ(rig.Gold(b) - bBefore, 1000);
    } else {
      // With 300 of 400 damage belonging to nobody online, the remaining attacker's 100 is the
      // whole base and earns all 4000, not 1000.
      EXPECT_EQ(rig.Gold(b) - bBefore, 4000) << "the offline account's damage counts for nothing";
    }
  }
}


TEST(NpcPayoutWorld, TheRewardSkinIsAnnouncedForANewOwnerOnly) {
  NpcRig rig;
  auto& ca = rig.w.AddClient(721, rig.Scene(), "Ayla");
  auto& cb = rig.w.AddClient(722, rig.Scene(), "Baran");
  CombatShip a = test::CombatOf(rig.w.ServerShipOf(ca));
  CombatShip b = test::CombatOf(rig.w.ServerShipOf(cb));
  rig.Place(a, {0, 0});
  rig.Place(b, {1, 0});
  constexpr int32_t kSkin = 9001;
  {
    engine::World::Scope s(rig.w.world());
    Part<PlayerShipSkinOnline>(a.go)->ServerUnlockSpecialSkin(kSkin);
  }
  auto* npc = rig.MakeNpc("Marauder", 1000, 0);
  engine::Handle<engine::GameObject> ship = npc->Owner();
  {
    engine::World::Scope s(rig.w.world());
    npc->countsForEventRanking = true;
    npc->eventRewardSkinId = kSkin;
  }
  // The two hits separate the two ways to win: 600 makes one player the top attacker, and 400
  // brings the ship to zero for the other.
  rig.Hit(npc, 600, &b);
  rig.Hit(npc, 400, &a);  // the final hit, by an owner of the skin
  ASSERT_TRUE(npc->deathHandled);
  // Only a sync, no long wait: the notices are read from the client copies, which must still
  // exist.
  rig.w.Sync();
  EXPECT_TRUE(Part<PlayerShipSkinOnline>(b.go)->HasSpecialSkin(kSkin)) << "the top attacker wins it too";
  auto* viewA = ClientView(ca, ship.Get());
  auto* viewB = ClientView(cb, ship.Get());
  ASSERT_TRUE(viewA && viewB);
  EXPECT_EQ(viewA->clientSkinWonNotice, "") << "an owner hears nothing";
  EXPECT_EQ(viewB->clientSkinWonNotice, "Marauder — en çok hasarı verdiğin için özel gemi tasarımı kazandın!");
  // Both clients get the public line, and it names only the new owner; the final hitter, who
  // already had the skin, is not announced.
  for (auto* v : {viewA, viewB}) EXPECT_EQ(v->clientSkinWinnerNotice, "Baran kişisi #9001 tasarımını kazandı!");
}

}  // namespace
}  // namespace tdw
