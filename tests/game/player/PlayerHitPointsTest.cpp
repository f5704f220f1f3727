// Hit points of a player ship: the damage intake with its chain of reductions, healing,
// sinking with its credit and journal, respawn; on a server world stepped by hand, and a
// client that watches its own ship sink and come back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/common/ServerAuditLog.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

struct Ship {
  engine::GameObject* go;
  PlayerStatsOnline* stats;
};

Ship MakeShip(PlayerWorld& w, int accountId, const std::string& name = "Ship") {
  auto* g = w.NewShip();
  g->SetName(name);
  auto* s = test::Part<PlayerStatsOnline>(g);
  // Past novice protection, so player hits land (the novice rules have their own tests).
  test::Part<PlayerLevelOnline>(g)->currentLevel = PlayerLevelOnline::NoviceMaxLevel + 1;
  w.Spawn(g, accountId);
  return {g, s};
}

TEST(PlayerHitPoints, OneHitWalksTheReductionChainInOrder) {
  struct Row {
    const char* what;
    int amount;
    bool fromPlayer, alreadyReduced, critApplied, bloodlust, shield;
    float skillShield, skin, trophy, castle, playerTrophy;
    int expect;
    int chargesLeft;
  };
  // Each step rounds its single-precision product half to even.
  const Row rows[] = {
      {"nothing applies", 100, false, false, false, false, false, 0, 1, 0, 0, 0, 100, 3},
      {"shield alone", 100, false, false, false, false, true, 0, 1, 0, 0, 0, 90, 2},
      {"shield capped at 0.9", 100, false, false, false, false, true, 900, 1, 0, 0, 0, 10, 2},
      {"castle capped at 50", 100, false, false, false, false, false, 0, 1, 0, 80, 0, 50, 3},
      {"trophy capped at 50", 100, false, false, false, false, false, 0, 1, 70, 0, 0, 50, 3},
      {"22.5 rounds to 22", 25, false, false, false, false, false, 0, 0.9f, 0, 0, 0, 22, 3},
      {"31.5 rounds to 32", 35, false, false, false, false, false, 0, 0.9f, 0, 0, 0, 32, 3},
      // 125 -> 112.5=112 -> 100.8=101 -> 90.9=91 -> 72.8=73 -> 65.7=66
      {"every step", 100, true, false, false, true, true, 0, 0.9f, 10, 20, 10, 66, 2},
      {"player reduction only for players", 100, false, false, false, false, false, 0, 1, 0, 0, 10, 100, 3},
      {"already reduced skips all", 100, true, true, false, true, true, 0, 0.9f, 10, 20, 10, 100, 3},
      {"crit applied still reduces", 100, false, false, true, true, true, 0, 1, 0, 0, 0, 90, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PlayerWorld w;
    Ship victim = MakeShip(w, 5);
    Ship shooter = MakeShip(w, 6);
    auto* inv = victim.go->GetComponent<PlayerItemInventoryOnline>();
    inv->bloodlustEndTime = r.bloodlust ? NetworkTimeNow() + 100 : 0.0;
    inv->shieldEnabled = r.shield;
    inv->itemAmounts.Set("shield", 3);
    victim.go->GetComponent<PlayerSkillTreeOnline>()->statTotals[SkillStat::ShieldEffectPercent] = r.skillShield;
    // The skin's factor as its damage-reduction feature (a factor of 1: no feature).
    victim.go->GetComponent<ShipSkinBonusManager>()->SetPercents(
        {{ShipDesignFeatures::Type::DamageReduction, std::round((1.0f - r.skin) * 100.0f)}});
    if (r.trophy) test::SlotTestBonus(victim.go, TrophyStat::DamageTaken, r.trophy);
    if (r.playerTrophy) test::SlotTestBonus(victim.go, TrophyStat::PlayerDamageTaken, r.playerTrophy);
    victim.go->GetComponent<PlayerCastleOnline>()->statTotals[CastleStat::DamageTakenReductionPercent] = r.castle;
    int lost = victim.stats->ServerTakeDamage(r.amount, r.fromPlayer ? shooter.go : nullptr, r.alreadyReduced,
                                              r.critApplied);
    EXPECT_EQ(lost, r.expect);
    EXPECT_EQ(victim.stats->currentHp, 1000 - r.expect);
    EXPECT_EQ(inv->GetShieldAmount(), r.chargesLeft);
  }
}

TEST(PlayerHitPoints, ShieldDodgeLockAndRemainingRules) {
  PlayerWorld w;
  Ship s = MakeShip(w, 5);
  auto* inv = s.go->GetComponent<PlayerItemInventoryOnline>();
  // A switched-on shield with no charge left still reduces once, then switches off.
  inv->shieldEnabled = true;
  inv->itemAmounts.Remove("shield");
  EXPECT_EQ(s.stats->ServerTakeDamage(100), 90);
  EXPECT_FALSE(inv->shieldEnabled);
  EXPECT_EQ(s.stats->ServerTakeDamage(100), 100);
  // A certain dodge takes nothing and uses no charge.
  inv->shieldEnabled = true;
  inv->itemAmounts.Set("shield", 2);
  // A running fog wall with a dodge chance of 100 %.
  auto* buffs = s.go->GetComponent<PlayerTimedBuffOnline>();
  buffs->fogWallDodgePercent = 100;
  buffs->fogWallEndUnix = s.go->world().utc().UnixSeconds() + 60;
  bool used = true;
  EXPECT_EQ(s.stats->ServerLockIncomingDamage(100, nullptr, used), 0);
  EXPECT_FALSE(used);
  EXPECT_EQ(inv->GetShieldAmount(), 2);
  buffs->fogWallEndUnix = 0;
  EXPECT_EQ(s.stats->ServerLockIncomingDamage(100, nullptr, used), 90);
  EXPECT_TRUE(used);
  EXPECT_EQ(inv->GetShieldAmount(), 1);
  EXPECT_EQ(s.stats->currentHp, 810) << "locking never touches hit points";

  s.stats->pendingDamage = 810;
  EXPECT_TRUE(s.stats->IsDoomed());
  EXPECT_EQ(s.stats->DisplayHp(), 0);
  EXPECT_EQ(s.stats->EffectiveRemainingHp(), 0);
  s.stats->pendingDamage = 0;
  EXPECT_FALSE(s.stats->IsDoomed());
  EXPECT_EQ(s.stats->ServerTakeDamage(0), 0);
}

TEST(PlayerHitPoints, HealingGodModeAndUnderAttack) {
  PlayerWorld w;
  Ship s = MakeShip(w, 5);
  // The account's skin comes on in the first frames and raises the maximum (the default
  // skin by 250), leaving the current hit points as they were.
  auto* skin = s.go->GetComponent<PlayerShipSkinOnline>();
  ASSERT_TRUE(w.StepUntil([&] { return skin->skinsLoaded; }));
  const int full = s.stats->maxHp;
  ASSERT_EQ(full, 1250) << "the template's 1000 and the default skin's 250";
  EXPECT_EQ(s.stats->currentHp, 1000);
  EXPECT_FALSE(s.stats->IsUnderAttack()) << "never hit, in the clock's first seconds too";
  s.stats->ServerTakeDamage(300);
  s.stats->ServerHeal(250);
  EXPECT_EQ(s.stats->currentHp, 950);
  s.stats->ServerHeal(500);
  EXPECT_EQ(s.stats->currentHp, full) << "healing never passes the maximum";
  s.stats->ServerHeal(-5);
  EXPECT_EQ(s.stats->currentHp, full);

  EXPECT_TRUE(s.stats->IsUnderAttack());
  w.StepSeconds(9.9);
  EXPECT_TRUE(s.stats->IsUnderAttack());
  w.StepSeconds(0.2);
  EXPECT_FALSE(s.stats->IsUnderAttack()) << "ten seconds after the last damage";

  s.stats->adminGodMode = true;
  s.stats->pendingDamage = 400;
  EXPECT_EQ(s.stats->ServerTakeDamage(500), 0);
  EXPECT_EQ(s.stats->currentHp, full);
  EXPECT_FALSE(s.stats->IsDoomed());
  EXPECT_EQ(s.stats->DisplayHp(), full);
}

TEST(PlayerHitPoints, ASunkShipTakesNoDamageAndNoHealing) {
  PlayerWorld w;
  Ship s = MakeShip(w, 5);
  EXPECT_EQ(s.stats->ServerTakeDamage(1200), 1000) << "only what the ship had";
  EXPECT_TRUE(s.stats->isDead);
  EXPECT_EQ(s.stats->currentHp, 0);
  EXPECT_EQ(s.stats->ServerTakeDamage(100), 0);
  s.stats->ServerHeal(100);
  EXPECT_EQ(s.stats->currentHp, 0);
  EXPECT_EQ(s.stats->lastKillerName.Value(), "Düşman");
}

TEST(PlayerHitPoints, RespawnHitPointsRoundHalfToEven) {
  for (auto [maxHp, expect] : {std::pair{1000, 100}, {5, 1}, {15, 2}, {25, 2}}) {
    PlayerWorld w;
    Ship s = MakeShip(w, 5);
    s.stats->maxHp = maxHp;
    s.stats->currentHp = maxHp;
    s.stats->ServerTakeDamage(maxHp);
    ASSERT_TRUE(s.stats->isDead);
    s.stats->ServerRespawnNow();
    EXPECT_FALSE(s.stats->isDead);
    EXPECT_EQ(s.stats->currentHp, expect) << maxHp;
  }
}

std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  return ServerAuditLog::Latest(100, &f);
}

TEST(PlayerHitPoints, APlayerKillIsCreditedAndJournalledAndTheVictimSeesItAndRespawns) {
  PlayerWorld w;
  PlayerSaveUtility::SaveInt(21, "Level", PlayerLevelOnline::NoviceMaxLevel + 1);  // not a novice
  auto& c = w.AddClient(21, {}, "Victim");
  engine::GameObject* victim = w.ServerShipOf(c);
  ASSERT_NE(victim, nullptr);
  auto* vs = victim->GetComponent<PlayerStatsOnline>();
  // The credit names the attacker by its login name.
  auto& k = w.AddClient(22, {}, "Killer");
  Ship killer{w.ServerShipOf(k), nullptr};
  ASSERT_NE(killer.go, nullptr);

  // A new account logs in full.
  const int start = vs->currentHp.Value();
  EXPECT_EQ(start, vs->maxHp.Value());
  vs->ServerTakeDamage(400, killer.go);
  w.Step(3);
  auto* cs = c.localPlayer()->GetComponent<PlayerStatsOnline>();
  EXPECT_EQ(cs->currentHp, start - 400);
  EXPECT_EQ(cs->clientLastAttackerNetId, killer.go->GetComponent<net::NetworkIdentity>()->netId());

  // The killing shot is in flight: the sinking shows early and is not shown twice.
  vs->ServerPlaySinkingEarly(1.5f);
  w.StepSeconds(2.0);
  vs->ServerTakeDamage(start - 400 + 100, killer.go);
  w.Step(3);
  EXPECT_TRUE(vs->isDead);
  EXPECT_EQ(vs->lastKillerName.Value(), "Killer");
  EXPECT_TRUE(cs->isDead);
  EXPECT_TRUE(cs->clientDeathPanelShown);
  EXPECT_TRUE(cs->clientDeadVisual);
  EXPECT_EQ(cs->clientExplosionsPlayed, 1);
  // The installed ranking store counts the kill for the killer at once.
  ASSERT_NE(RankingManagerOnline::Instance(), nullptr);
  EXPECT_EQ(RankingManagerOnline::Instance()->ServerGetScore(22, RankingType::SunkPlayers), 1);
  EXPECT_EQ(RankingManagerOnline::Instance()->ServerGetScore(21, RankingType::SunkPlayers), 0);

  auto sunk = Audit("pvp.sunk");
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0].severity, AuditSeverity::Notice);
  EXPECT_EQ(sunk[0].accountId, 21);
  EXPECT_EQ(sunk[0].message.value_or(""), "Batırıldı — oyuncu: Killer");
  EXPECT_EQ(sunk[0].dataJson.value_or(""), R"({"killer":"Killer","killerAcc":22})");
  auto kill = Audit("pvp.kill");
  ASSERT_EQ(kill.size(), 1u);
  EXPECT_EQ(kill[0].accountId, 22);
  EXPECT_EQ(kill[0].message.value_or(""), "Oyuncu batırdı: Victim");
  EXPECT_EQ(kill[0].dataJson.value_or(""), R"({"victimAcc":21})");
  EXPECT_TRUE(Audit("combat.sunk").empty());

  // The client asks twice; the second request reaches a living ship and does nothing.
  {
    engine::World::Scope scope(*c.world);
    cs->CmdRequestRespawn();
    cs->CmdRequestRespawn();
  }
  w.Sync();
  // A tenth of the maximum: the template's 1000 and the default skin's 250.
  ASSERT_EQ(vs->maxHp, 1250);
  EXPECT_FALSE(vs->isDead);
  EXPECT_EQ(vs->currentHp, 125);
  EXPECT_FALSE(cs->isDead);
  EXPECT_FALSE(cs->clientDeathPanelShown);
  EXPECT_FALSE(cs->clientDeadVisual);
  EXPECT_EQ(cs->currentHp, 125);
}

TEST(PlayerHitPoints, AComputerKillIsInfoWithoutCredit) {
  PlayerWorld w;
  Ship s = MakeShip(w, 5);
  auto* npc = w.world().CreateObject("Pirate Sloop");
  s.stats->ServerTakeDamage(5000, npc);
  auto sunk = Audit("combat.sunk");
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0].severity, AuditSeverity::Info);
  EXPECT_EQ(sunk[0].message.value_or(""), "Batırıldı — Pirate Sloop");
  EXPECT_EQ(sunk[0].dataJson.value_or(""), R"({"killer":"Pirate Sloop","killerAcc":0})");
  EXPECT_TRUE(Audit("pvp.kill").empty());
  ASSERT_NE(RankingManagerOnline::Instance(), nullptr);
  EXPECT_TRUE(RankingManagerOnline::Instance()->ServerGetTop(RankingType::SunkPlayers, 10).empty());
}

// What the later subsystems of the module list answer the hit points: a critical hit's factor
// (combat), a computer ship's name as the killer (computer ships), the hull's speed penalty and
// a sinking ship's speed back to plain, and a respawn off the hunt map back to the map before it,
// on open water, where its movement stands (maps).
TEST(PlayerHitPoints, TheLaterSubsystemsAnswerForTheCritTheKillerTheSpeedAndTheRespawn) {
  PlayerWorld w;
  Ship s = MakeShip(w, 5);
  auto* combat = test::Part<PlayerCombatOnline>(s.go);
  EXPECT_FLOAT_EQ(s.stats->IncomingCritMultiplier(), CombatRules::CritMultiplier);
  combat->critMultiplier = 2.0f;
  EXPECT_FLOAT_EQ(s.stats->IncomingCritMultiplier(), 2.0f) << "the ship's own higher factor";

  auto* mover = test::Part<ShipMovement>(s.go);
  s.stats->ServerTakeDamage(s.stats->maxHp.Value() * 4 / 5);
  EXPECT_FLOAT_EQ(mover->hpPenaltyMultiplier, 0.5f) << "a fifth of the hull left";
  mover->speedMultiplier = 1.5f;
  engine::GameObject* npc = w.world().Instantiate("NpcMorvessa");
  ASSERT_TRUE(npc);
  const std::string npcName = test::Part<NpcIdentityOnline>(npc)->npcName.Value();
  ASSERT_NE(npcName, npc->name()) << "the computer ship's own name is not its object's";
  s.stats->ServerTakeDamage(5000, npc);
  ASSERT_TRUE(s.stats->isDead);
  EXPECT_EQ(s.stats->lastKillerName.Value(), npcName);
  EXPECT_FLOAT_EQ(mover->speedMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(mover->hpPenaltyMultiplier, 1.0f);

  PlayerSaveUtility::SaveInt(5, "PreHuntMapNumber", 3);
  PlayerSaveUtility::SaveInt(5, "PreHuntMapLayer", 2);
  auto* loc = test::Part<MapLocationOnline>(s.go);
  loc->ServerSetMap(MapRulesOnline::HuntMapNumber, MapRulesOnline::HuntMapLayer);
  s.stats->ServerRespawnNow();
  ASSERT_FALSE(s.stats->isDead);
  EXPECT_EQ(loc->MapCode(), "3/2");
  const engine::Vec3 at = s.go->transform().position();
  const MapBox box = MapGridLayout::Instance()->GetMapBounds(3, 2);
  EXPECT_LE(std::abs(at.x - box.center.x), box.extents.x) << "on the map it came from";
  EXPECT_LE(std::abs(at.y - box.center.y), box.extents.y);
  EXPECT_FALSE(WorldBlocker::IsBlocked(at.xy())) << "on open water";
  EXPECT_NEAR(mover->ServerBasePos().x, at.x, 1e-4f) << "its movement stands where it came back";
  EXPECT_NEAR(mover->ServerBasePos().y, at.y, 1e-4f);
  EXPECT_FALSE(mover->DebugHasWaypoint());
}

TEST(PlayerHitPoints, TheAccountIdResolvesThroughTheIdentityBeforeTheProfileHasIt) {
  PlayerWorld w;
  auto* g = w.NewShip();
  auto* stats = test::Part<PlayerStatsOnline>(g);
  auto* wallet = test::Part<PlayerWalletOnline>(g);
  auto* id = test::Part<PlayerIdentityOnline>(g);
  w.Spawn(g);
  EXPECT_EQ(stats->AccountId(), 0);
  id->playerId = 31;
  EXPECT_EQ(stats->AccountId(), 31);
  EXPECT_EQ(wallet->FindAccountId(), 31);
  g->GetComponent<PlayerShipProfileOnline>()->accountId = 32;
  EXPECT_EQ(stats->AccountId(), 32) << "the profile wins once it has the account";
}

}  // namespace
}  // namespace tdw
