// Auto-attack between two players over the in-memory transport on the fake clock: the
// owner's request through its selected target, groups firing in the order they were met,
// the victim's client seeing the reservation at fire time and the hit 1.5 s later, one round
// per cannon, the reload fill on the owner's bottom bar, the stop, the range gate clearing
// the owner's target display, and commands from a client that does not own the ship.
#include <gtest/gtest.h>

#include "CombatRig.h"
#include "game/maps/PlayerTargeting.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

// The attack orders the server's behaviour profile of the account holds.
int AttackReports(int accountId) {
  const BotBehaviorProfile* p = BotDetectionSystem::ProfileOf(accountId);
  return p ? p->attackCount : 0;
}


using test::CombatRig;
using test::CombatShip;
using Client = test::PlayerWorld::Client;

using test::On;

class CombatWorld : public ::testing::Test {
 protected:
  CombatWorld() : a(rig.w.AddClient(301, rig.Scene(&barA))), b(rig.w.AddClient(302, rig.Scene())) {
    sa = test::CombatOf(rig.w.ServerShipOf(a));
    sb = test::CombatOf(rig.w.ServerShipOf(b));
    rig.Veteran(sa.go);
    rig.Veteran(sb.go);
    rig.Place(sa, {0, 0});
    rig.Place(sb, {5, 0});
    rig.w.Sync();
  }
  // The owner's client asks to attack what it has selected.
  void RequestAttack(engine::GameObject* serverTarget) {
    auto* mine = On<PlayerCombatOnline>(a, sa.go);
    engine::World::Scope s(*a.world);
    auto* targeting = mine->GetComponent<PlayerTargeting>();
    targeting->currentTarget = serverTarget ? On<net::NetworkIdentity>(a, serverTarget)->Owner() : nullptr;
    mine->RequestAttackCurrentTarget();
  }

  CombatRig rig;
  BottomPanelUI* barA = nullptr;
  Client& a;
  Client& b;
  CombatShip sa, sb;
};

TEST_F(CombatWorld, AnAttackFromTheOwnersClientReservesAtFireTimeAndLandsLater) {
  rig.Equip(sa, "cannon_steel", 5);      // 5 s: group 5000, met first
  rig.Equip(sa, "cannon_bronze", 5);     // 2 s: group 2000
  rig.Equip(sa, "cannon_carronade", 5);  // 5 s: joins group 5000
  rig.w.Sync();
  const int hp = sb.stats->currentHp;
  RequestAttack(sb.go);
  rig.w.Step(2);
  ASSERT_TRUE(sa.combat->IsAutoAttacking());
  ASSERT_EQ(sa.combat->pendingCannonReservations.size(), 2u);
  const auto first = sa.combat->pendingCannonReservations[0], second = sa.combat->pendingCannonReservations[1];
  // Group 5000 (steel and carronade) rolls 177..188, group 2000 (bronze) 56..60; a
  // critical hit adds a quarter.
  EXPECT_GE(first.amount, 177);
  EXPECT_LE(first.amount, 235);
  EXPECT_GE(second.amount, 56);
  EXPECT_LE(second.amount, 75);
  EXPECT_EQ(sa.ammo->GetAmmoAmount("ball"), 1000 - 15) << "one round per cannon";
  rig.w.Sync();
  auto* seenByVictim = On<PlayerStatsOnline>(b, sb.go);
  ASSERT_NE(seenByVictim, nullptr);
  EXPECT_EQ(seenByVictim->pendingDamage, first.amount + second.amount) << "the victim sees the reservation";
  EXPECT_EQ(seenByVictim->currentHp, hp);
  auto* ownerCombat = On<PlayerCombatOnline>(a, sa.go);
  EXPECT_EQ(ownerCombat->clientAttackTargetNetId, sb.go->GetComponent<net::NetworkIdentity>()->netId());
  ASSERT_NE(barA, nullptr);
  // The fill: the earliest group's time left (1.5 to 2 s) over the first mounted cannon's 5 s
  // reload, with its seconds over the circle.
  EXPECT_GT(barA->attackCooldownImage->fillAmount, 0.3f);
  EXPECT_LE(barA->attackCooldownImage->fillAmount, 0.4f);
  ASSERT_TRUE(barA->attackCooldownLabel);
  EXPECT_EQ(barA->attackCooldownLabel->text, "2");
  rig.w.StepSeconds(1.5, 1.0 / 60);
  rig.w.Sync();
  EXPECT_EQ(seenByVictim->pendingDamage, 0);
  EXPECT_EQ(seenByVictim->currentHp, hp - first.amount - second.amount);
  // The bronze group reloads first: 5 more rounds 2 s after the first salvo.
  rig.w.StepSeconds(0.5, 1.0 / 60);
  EXPECT_EQ(sa.ammo->GetAmmoAmount("ball"), 980);
  // Stop from the owner's client.
  {
    engine::World::Scope s(*a.world);
    ownerCombat->RequestStopAttack();
  }
  rig.w.Sync();
  EXPECT_FALSE(sa.combat->IsAutoAttacking());
  EXPECT_EQ(ownerCombat->clientAttackTargetNetId, 0u) << "the owner's target display is cleared";
  EXPECT_FALSE(ownerCombat->IsAutoAttacking());
}

TEST_F(CombatWorld, LeavingTheRangeEndsTheAttackAndClearsTheOwnersDisplay) {
  rig.Equip(sa, "cannon_bronze", 3);
  rig.w.Sync();
  RequestAttack(sb.go);
  rig.w.Sync();
  auto* ownerCombat = On<PlayerCombatOnline>(a, sa.go);
  ASSERT_NE(ownerCombat->clientAttackTargetNetId, 0u);
  rig.Place(sb, {15, 0});
  rig.w.Sync();
  EXPECT_FALSE(sa.combat->IsAutoAttacking());
  EXPECT_EQ(ownerCombat->clientAttackTargetNetId, 0u);
}

TEST_F(CombatWorld, OnlyTheOwnerCommandsAndBadTargetsChangeNothing) {
  rig.Equip(sa, "cannon_bronze", 3);
  rig.Equip(sb, "cannon_bronze", 3);
  rig.w.Sync();
  const uint32_t idOfB = sb.go->GetComponent<net::NetworkIdentity>()->netId();
  {
    // B's client speaks for A's ship.
    auto* theirs = On<PlayerCombatOnline>(b, sa.go);
    ASSERT_NE(theirs, nullptr);
    engine::World::Scope s(*b.world);
    theirs->CmdStartAutoAttack(idOfB);
  }
  rig.w.Sync();
  EXPECT_FALSE(sa.combat->IsAutoAttacking());
  EXPECT_EQ(sa.ammo->GetAmmoAmount("ball"), 1000);
  const int reports = [&] {
    engine::World::Scope s(rig.w.world());
    return AttackReports(301);
  }();
  {
    auto* mine = On<PlayerCombatOnline>(a, sa.go);
    engine::World::Scope s(*a.world);
    mine->CmdStartAutoAttack(987654u);  // no such object
    mine->CmdStartAutoAttack(0u);
  }
  rig.w.Sync();
  EXPECT_FALSE(sa.combat->IsAutoAttacking());
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(AttackReports(301), reports + 2) << "refused requests still reach bot scoring";
  }
  // A's own attack goes on when B's client asks to stop it.
  RequestAttack(sb.go);
  rig.w.Sync();
  ASSERT_TRUE(sa.combat->IsAutoAttacking());
  {
    auto* theirs = On<PlayerCombatOnline>(b, sa.go);
    engine::World::Scope s(*b.world);
    theirs->CmdStopAutoAttack();
  }
  rig.w.Sync();
  EXPECT_TRUE(sa.combat->IsAutoAttacking());
}

}  // namespace
}  // namespace tdw
