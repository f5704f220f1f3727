// Manual repair and Repairman John's automatic healing: the tick rules as a table, and both
// components on a server world of the real template stepped by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ShortNotice.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/loadout/PlayerRepairmanJohnOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using test::PlayerWorld;
constexpr int64_t kDay = 86400;

TEST(RepairRules, TickLengthAndHeal) {
  struct Case {
    const char* what;
    bool john, premium;
    float castle, skill;
    float seconds;
    int heal;
  };
  const Case cases[] = {
      {"plain", false, false, 0, 0, 3.0f, 1000},
      {"John", true, false, 0, 0, 3.0f, 2500},
      {"premium counts as John and halves the tick", true, true, 0, 0, 1.5f, 2500},
      {"castle 10 %", false, false, 10, 0, 3.0f, 1100},
      {"castle 10 % with premium counts 18.18 %", true, true, 10, 0, 1.5f, 2955},
      {"castle and skill add up", false, false, 5, 5, 3.0f, 1100},
      {"a negative bonus is no bonus", false, false, -20, 0, 3.0f, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RepairTickInputs in;
    in.john = c.john;
    in.premium = c.premium;
    in.bonusPercent = c.castle + c.skill;
    EXPECT_FLOAT_EQ(RepairTickSeconds(in), c.seconds);
    EXPECT_EQ(RepairHealPerTick(in), c.heal);
  }
}

struct RepairShip {
  engine::GameObject* go;
  PlayerRepairOnline* repair;
  PlayerRepairmanJohnOnline* john;
  PlayerStatsOnline* stats;
  PlayerTimedBuffOnline* buffs;
  PlayerCombatOnline* combat;
  ShipMovement* mover;
};

RepairShip MakeShip(PlayerWorld& w, int accountId) {
  auto* g = w.NewShip();
  // Only combat's flag matters here: its attack loop is switched off, so no missing target
  // ends an attack.
  auto* combat = test::Part<PlayerCombatOnline>(g);
  combat->SetEnabled(false);
  w.Spawn(g, accountId);
  test::Part<PlayerIdentityOnline>(g)->playerId = accountId;  // as the login leaves it
  test::Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(accountId);
  // The session loads as at a login (a new account starts full), so that no late fallback
  // load refills the hit points a test sets.
  test::Part<PlayerSessionSaveOnline>(g)->ServerLoadSession();
  return {g,
          test::Part<PlayerRepairOnline>(g),
          test::Part<PlayerRepairmanJohnOnline>(g),
          test::Part<PlayerStatsOnline>(g),
          test::Part<PlayerTimedBuffOnline>(g),
          combat,
          test::Part<ShipMovement>(g)};
}

// Puts the ship on open water of its map, near `rel` from the map's corner, where a route
// can start, and returns where it stands.
Vec2 PutOnOpenWater(RepairShip& s, Vec2 rel) {
  const auto* loc = test::Part<MapLocationOnline>(s.go);
  const Vec2 open =
      WorldBlocker::GetNearestWater(MapGridLayout::Instance()->GetMapBounds(loc->mapNumber, loc->mapLayer).min().xy() + rel);
  s.go->transform().SetPosition({open.x, open.y, 0});
  s.mover->ServerClearTargetPosition({open.x, open.y, 0});
  return open;
}

TEST(PlayerRepair, HealsInTicksUntilFullThenEnds) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 21);
  s.stats->currentHp = 500;
  s.repair->ServerStartRepair();
  ASSERT_TRUE(s.repair->isRepairing);
  EXPECT_GT(s.repair->nextRepairTickTime, 0);
  w.StepSeconds(2.9);
  EXPECT_EQ(s.stats->currentHp, 500) << "the first heal lands a full tick after the start";
  w.StepSeconds(0.2);
  // The template's 1000 and the default skin's 250: one plain tick of 1000 fills the ship.
  ASSERT_EQ(s.stats->maxHp, 1250);
  EXPECT_EQ(s.stats->currentHp, 1250);
  EXPECT_FALSE(s.repair->isRepairing) << "full hit points end the repair";
  EXPECT_EQ(s.repair->nextRepairTickTime, 0);
  s.repair->ServerStartRepair();
  EXPECT_FALSE(s.repair->isRepairing) << "a full ship does not start";
}

TEST(PlayerRepair, PremiumAndTheCastleBonusHealMore) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 22);
  s.stats->maxHp = 20000;
  s.stats->currentHp = 1000;
  test::Part<PlayerPremiumOnline>(s.go)->premiumExpireUnix = w.world().utc().UnixSeconds() + kDay;
  s.go->GetComponent<PlayerCastleOnline>()->statTotals[CastleStat::RepairSpeedPercent] = 10;
  s.john->SetEnabled(false);  // only the manual repair heals here
  s.repair->ServerStartRepair();
  w.StepSeconds(1.6);
  EXPECT_EQ(s.stats->currentHp, 1000 + 2955);
  w.StepSeconds(1.5);
  EXPECT_EQ(s.stats->currentHp, 1000 + 2 * 2955);
}

TEST(PlayerRepair, TheCastleAndTheSkillTreeBonusesAddUp) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 23);
  EXPECT_EQ(s.repair->GetCurrentHealPerTick(), 1000);
  s.go->GetComponent<PlayerCastleOnline>()->statTotals[CastleStat::RepairSpeedPercent] = 5;
  EXPECT_EQ(s.repair->GetCurrentHealPerTick(), 1050);
  auto* tree = s.go->GetComponent<PlayerSkillTreeOnline>();
  tree->statTotals[SkillStat::RepairSpeedPercent] = 5;
  EXPECT_EQ(s.repair->GetCurrentHealPerTick(), 1100);
}

TEST(PlayerRepair, StartingARepairStopsTheHarpoon) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 24);
  s.stats->currentHp = 500;
  auto* harpoon = test::Part<PlayerHarpoonOnline>(s.go);
  harpoon->autoFiring = true;
  harpoon->autoTarget = 99;
  s.repair->ServerStartRepair();
  ASSERT_TRUE(s.repair->isRepairing);
  EXPECT_FALSE(harpoon->autoFiring.Value());
  EXPECT_EQ(harpoon->autoTarget.Value(), 0u);
}

TEST(PlayerRepair, WhatCancelsARepair) {
  struct Case {
    const char* what;
    void (*act)(RepairShip&);
  };
  const Case cases[] = {
      {"a second request", [](RepairShip& s) { s.repair->CmdStartRepairBody(); }},
      {"damage", [](RepairShip& s) { s.stats->ServerTakeDamage(10); }},
      {"a shot", [](RepairShip& s) { s.repair->ServerCancelRepairByAttack(); }},
      {"logout", [](RepairShip& s) { s.repair->ServerCancelRepairByLogout(); }},
      {"an auto-attack", [](RepairShip& s) { s.combat->autoAttacking = true; }},
      {"a move command without John", [](RepairShip& s) { s.mover->CmdMoveToWorldBody(Vec3{30, 30, 0}, Vec2{0, 0}, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerWorld w;
    RepairShip s = MakeShip(w, 23);
    s.stats->currentHp = 400;
    s.repair->CmdStartRepairBody();
    ASSERT_TRUE(s.repair->isRepairing);
    c.act(s);
    w.StepSeconds(3.2);
    EXPECT_FALSE(s.repair->isRepairing);
    EXPECT_LE(s.stats->currentHp, 400) << "no tick healed";
  }
}

TEST(PlayerRepair, JohnSailsOnWhileRepairingAndHealsOnTop) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 24);
  ASSERT_TRUE(s.buffs->ServerAddRepairmanJohnDays(3));
  s.stats->maxHp = 20000;
  s.stats->currentHp = 1000;
  const Vec2 at = PutOnOpenWater(s, {40, 40});
  const Vec2 to = WorldBlocker::GetNearestWater(at + Vec2{8, 6});
  s.mover->MoveToWorld({to.x, to.y, 0});
  s.repair->ServerStartRepair();
  EXPECT_TRUE(s.mover->DebugHasWaypoint()) << "John lets the ship sail on";
  const Vec2 next = WorldBlocker::GetNearestWater(at + Vec2{-6, 8});
  s.mover->CmdMoveToWorldBody(Vec3{next.x, next.y, 0}, Vec2{0, 0}, 1);
  EXPECT_TRUE(s.repair->isRepairing) << "a move command does not end John's repair";
  EXPECT_FALSE(s.repair->ShouldBlockMovementForLocalInput());
  // The automatic healing's check runs every second; its first heal a full tick later.
  w.StepSeconds(3.05);
  EXPECT_TRUE(s.john->johnRepairActive);
  EXPECT_EQ(s.stats->currentHp, 1000 + 2500) << "the manual tick at 3 s";
  w.StepSeconds(1.0);
  EXPECT_EQ(s.stats->currentHp, 1000 + 2 * 2500) << "John's own heal at 4 s";
}

TEST(PlayerRepairmanJohn, PausesWhileAttackingAndResumesAFullTickLater) {
  PlayerWorld w;
  RepairShip s = MakeShip(w, 25);
  ASSERT_TRUE(s.buffs->ServerAddRepairmanJohnDays(1));
  s.stats->maxHp = 50000;
  s.stats->currentHp = 1000;
  w.StepSeconds(1.05);
  ASSERT_TRUE(s.john->johnRepairActive);
  w.StepSeconds(3.0);
  EXPECT_EQ(s.stats->currentHp, 3500);
  s.combat->autoAttacking = true;
  w.StepSeconds(4.0);
  EXPECT_FALSE(s.john->johnRepairActive);
  EXPECT_EQ(s.stats->currentHp, 3500) << "no healing while auto-attacking";
  s.combat->autoAttacking = false;
  w.StepSeconds(1.0);
  EXPECT_TRUE(s.john->johnRepairActive) << "resumes within 1 s";
  w.StepSeconds(2.8);
  EXPECT_EQ(s.stats->currentHp, 3500) << "the first heal a full tick after resuming";
  w.StepSeconds(0.4);
  EXPECT_EQ(s.stats->currentHp, 6000);
  // Its heals go through the one heal path: the low-hit-point factor follows them.
  s.stats->currentHp = 100;
  s.stats->ServerUpdateSpeedFromHp();
  ASSERT_FLOAT_EQ(s.mover->hpPenaltyMultiplier, 0.5f);
  s.stats->maxHp = 10000;
  s.stats->currentHp = 2000;
  w.StepSeconds(3.1);
  EXPECT_EQ(s.stats->currentHp, 4500);
  EXPECT_FLOAT_EQ(s.mover->hpPenaltyMultiplier, 1.0f);
}

TEST(PlayerRepair, LockoutNoticeAndTheOwnersCommand) {
  PlayerWorld w;
  auto& b = w.AddClient(27);
  auto& a = w.AddClient(26);
  auto* ship = w.ServerShipOf(a);
  w.BringInSight(b, ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  auto* repair = test::Part<PlayerRepairOnline>(ship);
  std::vector<std::string> notices;
  auto sub = ViewEvent<ShortNotice>::Subscribe(*a.world, [&](const ShortNotice& n) { notices.push_back(n.text); });
  stats->ServerTakeDamage(100);
  w.StepSeconds(1.2, 0.05);
  {
    engine::World::Scope scope(*a.world);
    test::Part<PlayerRepairOnline>(a.localPlayer())->CmdStartRepair();
  }
  w.Step(3);
  EXPECT_FALSE(repair->isRepairing);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("1.8"), std::string::npos) << notices[0];
  w.StepSeconds(2.0);
  // B's copy of A's ship may not start A's repair.
  auto* aOnB = net::NetworkClient::For(*b.world).FindSpawned(ship->GetComponent<net::NetworkIdentity>()->netId());
  ASSERT_NE(aOnB, nullptr);
  {
    engine::World::Scope scope(*b.world);
    aOnB->Owner()->GetComponent<PlayerRepairOnline>()->CmdStartRepair();
  }
  w.Step(3);
  EXPECT_FALSE(repair->isRepairing);
  {
    engine::World::Scope scope(*a.world);
    test::Part<PlayerRepairOnline>(a.localPlayer())->CmdStartRepair();
  }
  w.Step(3);
  EXPECT_TRUE(repair->isRepairing);
}

TEST(PlayerRepair, CommandsBeforeTheLoginFinishedAreRefused) {
  PlayerWorld w;
  auto& a = w.Connect("slow-28");  // the website answers after 0.4 s: the ship is there first
  auto* ship = w.ServerShipOf(a);
  test::Part<PlayerStatsOnline>(ship)->currentHp = 300;
  {
    engine::World::Scope scope(*a.world);
    test::Part<PlayerRepairOnline>(a.localPlayer())->CmdStartRepair();
  }
  w.Step(3);
  EXPECT_FALSE(test::Part<PlayerRepairOnline>(ship)->isRepairing);
  EXPECT_TRUE(w.world().LogContains("giriş tamamlanmadı"));
}

}  // namespace
}  // namespace tdw
