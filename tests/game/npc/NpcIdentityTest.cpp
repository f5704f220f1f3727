// Computer ships on the server with player ships of the real template: damage records, the
// shared and killer-only payouts, the kill claim of a dooming salvo, the restart payouts,
// the top attacker, the sail penalty, the events and the removal after the sinking.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "NpcRig.h"
#include "game/combat/HealerXpShare.h"
#include "game/common/GameEvent.h"
#include "game/npc/NpcEvents.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/QuestProbe.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::NpcRig;
using test::Part;

// Three player ships on accounts 201, 202 and 203, placed close together on the server. A test
// makes its own computer ship through the rig, deals damage with Hit, and compares gold,
// experience or records with values read before the first hit, because the payout happens inside
// the hit that sinks the ship. Direct calls on a ship are wrapped in a scope of the server's
// world, whereas the rig's own calls are made without one.
class NpcIdentity : public ::testing::Test {
 protected:
  NpcIdentity() {
    a = rig.MakeShip(201);
    b = rig.MakeShip(202);
    c = rig.MakeShip(203);
    rig.Place(a, {0, 0});
    rig.Place(b, {1, 0});
    rig.Place(c, {0, 1});
  }
  // Declared before the ships, so the worlds are built first and torn down last.
  NpcRig rig;
  CombatShip a, b, c;
};

// Exact halves go to the even neighbour: 0.5 x 5 is 2.5 and pays 2, 0.5 x 7 is 3.5 and pays 4.
// Other products go to the nearest whole, so 0.1 x 4 pays nothing.
TEST(NpcShares, ShareProductsRoundHalfToEven) {
  struct Case { float share; int64_t setting; int64_t paid; };
  const float third = 1.0f / 3.0f;
  // Pins the single-precision third that the 5000 row relies on.
  EXPECT_EQ(third, 0.33333334f);
  for (const Case& k : std::vector<Case>{{0.5f, 5, 2}, {0.5f, 7, 4}, {third, 5000, 1667}, {0.75f, 5000, 3750},
                                        {0.25f, 5000, 1250}, {0.1f, 4, 0}, {1.0f, 0, 0}})
    EXPECT_EQ(NpcIdentityOnline::ShareOf(k.share, k.setting), k.paid) << k.share << " x " << k.setting;
}

TEST(NpcShares, BarRatioShowsInFlightDamageAsLost) {
  NpcIdentityOnline npc;
  struct Case { int cur, pending, max; float ratio; NpcColor color; };
  // Pending damage is taken off first: (600 - 200) / 1000 is 0.4. More pending than is left, 100 -
  // 400, stops at 0, and a maximum of 0 also gives 0 instead of a division by zero.
  for (const Case& k : std::vector<Case>{{600, 200, 1000, 0.4f, npc.mediumHpColor},
                                        {1000, 0, 1000, 1.0f, npc.highHpColor},
                                        {300, 100, 1000, 0.2f, npc.lowHpColor},
                                        {100, 400, 1000, 0.0f, npc.lowHpColor},
                                        {100, 0, 0, 0.0f, npc.lowHpColor}}) {
    const float r = NpcIdentityOnline::BarRatio(k.cur, k.pending, k.max);
    EXPECT_FLOAT_EQ(r, k.ratio);
    const auto col = npc.BarColor(r);
    EXPECT_EQ(col.r, k.color.r);
    EXPECT_EQ(col.g, k.color.g);
  }
}

TEST_F(NpcIdentity, SharedPayoutsFollowTheDamageShares) {
  struct Case { std::vector<int> damage; int64_t gold; std::vector<int64_t> paid; };
  // 300 of 400 damage is a share of 0.75, so 3750 of 5000 gold. Three equal shares are rounded one
  // by one, so together they pay 5001, one more than the setting.
  const std::vector<Case> cases{{{300, 100}, 5000, {3750, 1250}}, {{100, 100, 100}, 5000, {1667, 1667, 1667}}};
  const CombatShip* ships[] = {&a, &b, &c};
  for (const Case& k : cases) {
    int hp = 0;
    // The hit points are the sum of the planned damage, so the last listed hit is the one that
    // sinks the ship.
    for (int d : k.damage) hp += d;
    auto* npc = rig.MakeNpc("Sharer", hp, k.gold);
    npc->useDamageShareReward = true;
    std::vector<int64_t> before;
    for (size_t i = 0; i < k.damage.size(); ++i) before.push_back(rig.Gold(*ships[i]));
    for (size_t i = 0; i < k.damage.size(); ++i) rig.Hit(npc, k.damage[i], ships[i]);
    EXPECT_TRUE(npc->deathHandled);
    for (size_t i = 0; i < k.damage.size(); ++i) EXPECT_EQ(rig.Gold(*ships[i]) - before[i], k.paid[i]) << i;
  }
}

TEST_F(NpcIdentity, AHealerGetsHalfOfItsPatientsUnboostedExperience) {
  struct Case { bool shared; int xp; int64_t healerGets; };
  // Shared: a deals 400 of 800, earns 400 of the 800 experience, and its healer gets 200. Killer
  // only: a earns all 300 and the healer gets 150.
  for (const Case& k : std::vector<Case>{{true, 800, 200}, {false, 300, 150}}) {
    SCOPED_TRACE(k.shared ? "shared" : "killer only");
    auto* npc = rig.MakeNpc("Brig", 800, 0, k.xp);
    {
      engine::World::Scope s(rig.w.world());
      npc->useDamageShareReward = k.shared;
      // The heal must be on record before the sinking, since the healer's part is worked out when
      // a is paid.
      HealerXpShare::ServerRecordHeal(a.stats, c.stats);
    }
    // Adds the experience still waiting to be booked, so the check does not depend on when it is
    // moved into the total.
    auto xp = [&] { return c.stats->totalXp.Value() + c.stats->pendingXpAdd; };
    const int64_t before = xp();
    rig.Hit(npc, 400, &b);
    // a strikes last, which makes it the killer in the killer-only row, so its healer is due in
    // both rows.
    rig.Hit(npc, 400, &a);
    ASSERT_TRUE(npc->deathHandled);
    EXPECT_EQ(xp() - before, k.healerGets);
  }
}

// a (level 6) and b (level 11) sink ships of several kinds, a for 300 first and b the rest:
// the hit, damage, sinking and last-hit keys, the admiral keys within the admiral's level
// (the top map's admirals count up to their level + 2, event admirals for every level),
// the quest kills, the kraken's elite-points notices and the hunt's sinkings.
TEST_F(NpcIdentity, ASinkingFeedsTrophiesQuestsTheKrakenAndTheHunt) {
  // The three flags are copied onto the ship; the numbers after them are the admiral progress
  // expected of a and b.
  struct Case {
    const char* name;
    bool shared, event, counter;
    int64_t aAdmiralDamage, bAdmiralDamage, aSinks, bSinks, bLastHits;
  };
  const std::vector<Case> cases{
      {"Admiral Sinclair's", true, false, false, 300, 0, 1, 0, 1},   // level 5: b at 11 is too high
      {"admiral kiribati", true, false, false, 300, 700, 1, 1, 1},   // level 11, any case
      {"Admiral Nobody", false, false, false, 300, 700, 0, 1, 1},    // not on the map; killer only
      {"Didaro", true, true, false, 300, 700, 1, 1, 1},              // a hunt admiral
      {"Korsan Brigi", true, false, true, 0, 0, 0, 0, 0},            // no admiral; counts for the hunt
  };
  // The sinkings the hunt hears: (map number, layer, admiral) of each.
  std::vector<std::tuple<int, int, bool>> huntDeaths;
  // The elite points the shares pay, as the kraken event's manager hears them.
  std::vector<std::pair<engine::GameObject*, int>> elite;
  {
    engine::World::Scope s(rig.w.world());
    // The accounts load (as at their first payment) before the test sets their levels.
    for (auto* g : {a.go, b.go}) Part<PlayerWalletOnline>(g)->EnsureWalletLoaded();
    Part<PlayerLevelOnline>(a.go)->currentLevel = 6;
    Part<PlayerLevelOnline>(b.go)->currentLevel = 11;
    // Keeps just the sinkings that carry one of the two event flags. The list is not cleared
    // between rows, so the check after the loop sees the whole run.
    GameEvent<ComputerShipDied>::Subscribe(rig.w.world(), [&huntDeaths](const ComputerShipDied& e) {
      if (e.isEventNpc || e.isEventCounterNpc) huntDeaths.emplace_back(e.mapNumber, e.mapLayer, e.isEventNpc);
    });
    GameEvent<NpcElitePointsEarned>::Subscribe(rig.w.world(), [&elite](const NpcElitePointsEarned& e) {
      elite.emplace_back(e.player, e.amount);
    });
  }
  auto progress = [&](const CombatShip& who, const std::string& key) { return test::Forwarded(who.go, key); };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string name = k.name;
    std::string aKills, bKills, bPlayerKills;
    {
      // The kill goals of both dealers: this ship by name, and b's player kills.
      engine::World::Scope s(rig.w.world());
      // The goals are set anew for each row under their own ids, so the counts below are 1 or 0
      // and not running totals.
      aKills = test::WatchQuestGoal(a.go, QuestGoalType::KillNPC, name);
      bKills = test::WatchQuestGoal(b.go, QuestGoalType::KillNPC, name);
      bPlayerKills = test::WatchQuestGoal(b.go, QuestGoalType::KillPlayer);
    }
    auto* npc = rig.MakeNpc(name, 1000, 100);
    {
      engine::World::Scope s(rig.w.world());
      npc->useDamageShareReward = k.shared;
      npc->isEventNpc = k.event;
      npc->isEventCounterNpc = k.counter;
      npc->rewardElitePoints = 10;
      int account = 201;
      for (const CombatShip* s : {&a, &b}) {
        using K = TrophyProgressKeys;
        // The counter starts at 201, so a and b are watched under their own accounts, 201 and 202.
        test::CountDaily(s->go, {K::Hit(name), K::Damage(name), K::Sink(name), K::LastHit(name)}, account++);
        auto* missions = Part<PlayerDailyMissionsOnline>(s->go);
        // Wipes what the row before left behind, and the save keeps the stored progress in step
        // with the cleared one.
        missions->progress.Clear();
        missions->ServerSave();
      }
      elite.clear();
    }
    rig.Hit(npc, 300, &a);
    // Only 700 hit points are left at this hit, so b is credited with 700 and not 900.
    rig.Hit(npc, 900, &b);
    ASSERT_TRUE(npc->deathHandled);
    EXPECT_EQ(progress(a, "hit:" + name), 1);
    EXPECT_EQ(progress(b, "hit_npc"), 1);
    EXPECT_EQ(progress(a, "damage:" + name), 300);
    EXPECT_EQ(progress(b, "damage:" + name), 700) << "only what was left";
    EXPECT_EQ(progress(a, "hit_event_admiral"), k.event ? 1 : 0);
    EXPECT_EQ(progress(a, "admiral_damage"), k.aAdmiralDamage);
    EXPECT_EQ(progress(b, "admiral_damage"), k.bAdmiralDamage);
    EXPECT_EQ(progress(b, "sink_npc"), 1);
    EXPECT_EQ(progress(a, "sink:" + name), k.shared ? 1 : 0) << "contributors count only with shares";
    EXPECT_EQ(progress(b, "lasthit:" + name), 1);
    EXPECT_EQ(progress(a, "lasthit:" + name), 0);
    EXPECT_EQ(progress(a, "admiral_sink"), k.aSinks);
    EXPECT_EQ(progress(b, "admiral_sink"), k.bSinks);
    EXPECT_EQ(progress(b, "admiral_last_hit"), k.bLastHits) << "whatever its level";
    EXPECT_EQ(progress(a, "admiral_last_hit"), 0);

    EXPECT_EQ(test::QuestCount(b.go, bKills), 1) << "the sinker's kill goal of this name";
    EXPECT_EQ(test::QuestCount(b.go, bPlayerKills), 0);
    EXPECT_EQ(test::QuestCount(a.go, aKills), k.shared ? 1 : 0);
    if (k.shared) {
      // The 10 elite points are split by damage, 0.3 for a and 0.7 for b, and announced in the
      // order in which the two first hit.
      ASSERT_EQ(elite.size(), 2u) << "the shares pay elite points: 3 and 7";
      EXPECT_EQ(elite[0].first, a.go);
      EXPECT_EQ(elite[0].second, 3);
      EXPECT_EQ(elite[1].second, 7);
    } else {
      EXPECT_TRUE(elite.empty()) << "the killer-only rewards pay no elite points";
    }
  }
  // Two of the five rows carry an event flag. The last field tells them apart: true for the hunt
  // admiral, false for the ship that is merely counted.
  const std::vector<std::tuple<int, int, bool>> expected{{test::CombatRig::kPvpMap, 1, true},
                                                          {test::CombatRig::kPvpMap, 1, false}};
  EXPECT_EQ(huntDeaths, expected) << "the hunt admiral, then the counted ship";
}

// After a's 200 there are 300 left, so b's 900 is recorded as 300 and the table adds up to the
// ship's 500 hit points.
TEST_F(NpcIdentity, AHitBeyondTheRemainingHitPointsRecordsOnlyWhatWasLeft) {
  auto* npc = rig.MakeNpc("Brig", 500, 100);
  rig.Hit(npc, 200, &a);
  rig.Hit(npc, 900, &b);
  EXPECT_EQ(npc->currentHp, 0);
  ASSERT_NE(npc->damageTable.Find(b.go), nullptr);
  EXPECT_EQ(*npc->damageTable.Find(b.go), 300);
  EXPECT_EQ(*npc->damageTable.Find(a.go), 200);
  // Next to the damage the ship keeps the dealer's account number, here 201 for a.
  EXPECT_EQ(*npc->damageAccounts.Find(a.go), 201);
}

TEST_F(NpcIdentity, TheTopAttackerKeepsTheEarlierOfEqualsAndNeverZero) {
  auto* npc = rig.MakeNpc("Brig", 5000, 0);
  {
    engine::World::Scope s(rig.w.world());
    DamageTable t;
    DamageAccounts acc;
    // An entry of zero damage is in the table, but it must not make a the top attacker.
    t.Set(a.go, 0);
    npc->ServerRestoreDamage(t, acc);
    EXPECT_EQ(npc->GetCurrentTopAttacker(), nullptr);
  }
  rig.Hit(npc, 100, &b);
  rig.Hit(npc, 100, &c);
  {
    engine::World::Scope s(rig.w.world());
    // b and c are level at 100, and b stays on top because it struck first. One more point then
    // puts c ahead with 101.
    EXPECT_EQ(npc->GetCurrentTopAttacker(), b.go);
  }
  rig.Hit(npc, 1, &c);
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_EQ(npc->GetCurrentTopAttacker(), c.go);
  }
  rig.DestroyShip(c.go);
  engine::World::Scope s(rig.w.world());
  EXPECT_EQ(npc->GetCurrentTopAttacker(), b.go) << "a vanished attacker without an online account counts for nothing";
  // The three entries are a's zero, b's and c's: c's ship is gone, yet its damage remains on
  // record.
  EXPECT_EQ(npc->damageTable.Size(), 3u) << "its entry stays";
}

// An early claim merely reserves the reward. At the sinking it goes to the claimant if the claim
// still stands and the claimant still exists, otherwise to the ship that struck last.
TEST_F(NpcIdentity, TheKillClaimPaysAtTheSinking) {
  struct Case {
    const char* name;
    bool claimantGone;
    double waitSeconds;  // between the claim and the sinking
    bool claimantPaid;
  };
  for (const Case& k : std::vector<Case>{{"inside the window", false, 1.0, true},
                                        {"after the window", false, 3.5, false},
                                        {"claimant gone", true, 1.0, false}}) {
    SCOPED_TRACE(k.name);
    // Made anew for each row with the same account and destroyed at the end, so that rows do not
    // share a claimant.
    CombatShip shooter = rig.MakeShip(300);
    rig.Place(shooter, {0, 2});
    auto* npc = rig.MakeNpc("Claimed", 400, 1000);
    const int64_t shooterBefore = rig.Gold(shooter), bBefore = rig.Gold(b);
    {
      engine::World::Scope s(rig.w.world());
      // Pending damage equal to the hit points marks the ship as doomed, the state in which a
      // claim is made.
      npc->pendingDamage = 400;
      npc->ServerPlaySinkingEarly(1.5f);
      npc->ServerGrantKillRewardsEarly(shooter.go, 1.5f);
    }
    EXPECT_EQ(rig.Gold(shooter), shooterBefore) << "a claim pays nothing yet";
    if (k.claimantGone) rig.DestroyShip(shooter.go);
    // The claim still holds after 1 s and has lapsed after 3.5 s.
    rig.w.StepSeconds(k.waitSeconds, 0.05);
    {
      engine::World::Scope s(rig.w.world());
      // No real shots are in flight, so the pending damage is taken back by hand before b's hit
      // does the sinking.
      npc->pendingDamage = 0;
    }
    rig.Hit(npc, 400, &b);
    // The purse of a destroyed claimant can no longer be read, so that row is judged by b's gold
    // alone.
    if (!k.claimantGone) {
      EXPECT_EQ(rig.Gold(shooter) - shooterBefore, k.claimantPaid ? 1000 : 0);
    }
    EXPECT_EQ(rig.Gold(b) - bBefore, k.claimantPaid ? 0 : 1000);
    rig.Hit(npc, 400, &b);
    EXPECT_EQ(rig.Gold(b) - bBefore, k.claimantPaid ? 0 : 1000) << "a sunk ship never pays twice";
    if (!k.claimantGone) rig.DestroyShip(shooter.go);
  }
}

TEST_F(NpcIdentity, ADoomedShipThatSurvivesHasPaidNothingAndAReusedOneStartsClean) {
  auto* npc = rig.MakeNpc("Survivor", 400, 1000);
  const int64_t before = rig.Gold(a);
  {
    engine::World::Scope s(rig.w.world());
    npc->ServerGrantKillRewardsEarly(a.go, 1.5f);
    // Setting the data again makes the ship ready for reuse: the claim and the damage table must
    // both be empty afterwards. Otherwise a could still be paid when b sinks the reused ship.
    npc->ServerSetData("Survivor", 400, 1000, 0, 0);
  }
  EXPECT_FALSE(npc->killClaim.Active());
  EXPECT_TRUE(npc->damageTable.Empty());
  rig.Hit(npc, 400, &b);
  EXPECT_EQ(rig.Gold(a), before);
}

TEST_F(NpcIdentity, RestartExplosionPaysPartialSharesOnlyOfDamagedShips) {
  auto* full = rig.MakeNpc("Full", 1000, 1000);
  auto* noTable = rig.MakeNpc("NoTable", 1000, 1000);
  // Damage without an attacker lowers the hit points but leaves no dealer to pay, so this ship
  // must be refused just like the undamaged one.
  rig.Hit(noTable, 100, nullptr);
  auto* half = rig.MakeNpc("Half", 1000, 1000, 200);
  rig.Hit(half, 500, &a);
  const int64_t before = rig.Gold(a);
  bool sawRestart = false;
  const int sub = NpcIdentityOnline::ServerDied(rig.w.world()).Add(
      [&](NpcIdentityOnline& n, engine::GameObject* killer, bool forRestart) {
        // The listener picks out the damaged ship, and checks that the sinking is marked as a
        // restart and that a, its one dealer, is named as killer.
        if (&n == half) sawRestart = forRestart && killer == a.go;
      });
  engine::World::Scope s(rig.w.world());
  EXPECT_FALSE(full->ServerForceExplodeForRestart());
  EXPECT_FALSE(noTable->ServerForceExplodeForRestart());
  EXPECT_FALSE(full->deathHandled);
  EXPECT_TRUE(half->ServerForceExplodeForRestart());
  // The second call must be refused, or a would be paid twice.
  EXPECT_FALSE(half->ServerForceExplodeForRestart());
  NpcIdentityOnline::ServerDied(rig.w.world()).Remove(sub);
  // a dealt 500 of 1000, so it gets half of the 1000 gold. The half that nobody dealt is not paid
  // out.
  EXPECT_EQ(rig.Gold(a) - before, 500);
  EXPECT_TRUE(sawRestart);
}

TEST_F(NpcIdentity, ThrowingSubscribersAreLoggedAndTheShipStillSinksAndLeaves) {
  auto* npc = rig.MakeNpc("Brig", 300, 50);
  // Turned on before the hit, so the messages of the two throwing listeners can be counted.
  rig.w.world().EnableLogCapture(true);
  int damaged = 0;
  const int d1 = NpcIdentityOnline::ServerDamaged(rig.w.world()).Add([](NpcIdentityOnline&, engine::GameObject*, int32_t) {
    throw std::runtime_error("boom");
  });
  // Added after the throwing listener, so it hears the hit only if the exception does not stop the
  // round. The number passed is the hit points before the hit, 300.
  const int d2 = NpcIdentityOnline::ServerDamaged(rig.w.world()).Add(
      [&](NpcIdentityOnline&, engine::GameObject* by, int32_t before) { damaged += by == a.go && before == 300; });
  const int d3 = NpcIdentityOnline::ServerDied(rig.w.world()).Add([](NpcIdentityOnline&, engine::GameObject*, bool) {
    throw std::runtime_error("bang");
  });
  // A handle and not a plain pointer, because the ship is destroyed during the test and must still
  // be asked whether it lives.
  engine::Handle<engine::GameObject> ship = npc->Owner();
  const int64_t before = rig.Gold(a);
  rig.Hit(npc, 300, &a);
  // The listeners capture locals of this test by reference, so they are removed before those go
  // out of scope.
  NpcIdentityOnline::ServerDamaged(rig.w.world()).Remove(d1);
  NpcIdentityOnline::ServerDamaged(rig.w.world()).Remove(d2);
  NpcIdentityOnline::ServerDied(rig.w.world()).Remove(d3);
  EXPECT_EQ(damaged, 1);
  EXPECT_EQ(rig.Gold(a) - before, 50);
  int logged = 0;
  for (const auto& e : rig.w.world().CapturedLogs())
    logged += e.message.find("boom") != std::string::npos || e.message.find("bang") != std::string::npos;
  // One message for the failed damage listener and one for the failed sinking listener.
  EXPECT_EQ(logged, 2);
  rig.w.StepSeconds(0.5, 0.05);
  EXPECT_TRUE(ship.Alive()) << "removed 0.6 s after the sinking";
  rig.w.StepSeconds(0.2, 0.05);
  EXPECT_FALSE(ship.Alive());
}

TEST_F(NpcIdentity, BrokenSailsSlowTheShipAtTheRatio) {
  auto* npc = rig.MakeNpc("Brig", 1000, 0);
  auto* mover = Part<ShipMovement>(npc->Owner());
  npc->sailBrokenHpRatio = 0.3f;
  npc->sailBrokenSpeedMultiplier = 0.5f;
  // 699 leaves 301 of 1000, just above the ratio of 0.3. The next point makes it exactly 300, and
  // the sails break there, so the limit itself counts as broken.
  rig.Hit(npc, 699, &a);
  EXPECT_EQ(mover->hpPenaltyMultiplier, 1.0f);
  rig.Hit(npc, 1, &a);
  EXPECT_EQ(mover->hpPenaltyMultiplier, 0.5f);
  rig.Hit(npc, 300, &a);
  EXPECT_EQ(mover->hpPenaltyMultiplier, 1.0f) << "a sunk ship's mover is reset";
}

// Shots in flight that will sink a ship hold it where it is, as they hold a player ship.
TEST_F(NpcIdentity, AShipDoomedByShotsInFlightStopsSailing) {
  struct Case { int pending; bool held; };
  // The limit is the hit points themselves: 999 pending against 1000 sails on, 1000 holds the
  // ship.
  for (const Case& k : std::vector<Case>{{0, false}, {999, false}, {1000, true}, {1500, true}}) {
    SCOPED_TRACE(k.pending);
    auto* npc = rig.MakeNpc("Sloop", 1000, 0);
    auto* mover = Part<ShipMovement>(npc->Owner());
    const engine::Vec3 from = npc->transform().position();
    {
      engine::World::Scope s(rig.w.world());
      // The route is given before the pending damage, so the test shows that a ship already under
      // way is stopped, not just that a new order is refused.
      mover->MoveToWorld({from.x + 6, from.y, 0});
      npc->pendingDamage = k.pending;
    }
    ASSERT_TRUE(mover->DebugHasWaypoint());
    rig.w.StepSeconds(0.5, 0.05);
    // A held ship may drift less than 0.01 in half a second; a free one must cover more than that
    // on its way to a point 6 away.
    const float sailed = (npc->transform().position() - from).Magnitude();
    EXPECT_EQ(sailed < 0.01f, k.held) << sailed;
    EXPECT_EQ(mover->DebugHasWaypoint(), !k.held) << "a held ship's route is dropped";
    // Removed after its row, so the next ship starts without this one in the water.
    rig.DestroyShip(npc->Owner());
  }
}

TEST_F(NpcIdentity, HuntBossTiersOnTheFirstTenthAndTwentyFifthFinalHit) {
  auto* npc = rig.MakeNpc("Boss", 1000, 0);
  npc->isHuntBossWithTieredSkins = true;
  npc->huntSkinTier1Id = 41;
  npc->huntSkinTier2Id = 42;
  npc->huntSkinTier3Id = 43;
  auto* skins = Part<PlayerShipSkinOnline>(a.go);
  engine::World::Scope s(rig.w.world());
  skins->ServerLoadSkinNow();  // grants before the account's skins are loaded wait for the load
  std::vector<int> wonAt;
  // Goes one past the last tier, to show that the 26th hit wins nothing more while the count goes
  // on.
  for (int hit = 1; hit <= 26; ++hit) {
    // A grant is seen by the growing list of owned skins, so wonAt holds the hits that really
    // added one.
    const size_t owned = skins->unlockedSpecialSkins.size();
    npc->ServerGiveHuntTieredSkinReward(a.go);
    if (skins->unlockedSpecialSkins.size() != owned) wonAt.push_back(hit);
  }
  EXPECT_EQ(wonAt, (std::vector<int>{1, 10, 25}));
  // The count is saved under a's account and not on the ship, so it can go on from one boss to the
  // next.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(201, NpcIdentityOnline::HuntFinalHitKey, 0), 26);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {
// Two servers in one process: each world's listeners hear only that world's ships.
TEST(NpcIdentityEvents, AWorldHearsOnlyItsOwnShipsDamageAndSinking) {
  // Both rigs are alive at once, so listeners shared across the process would show up here.
  test::NpcRig one, other;
  auto* mine = one.MakeNpc("Mine", 300, 0);
  auto* theirs = other.MakeNpc("Theirs", 300, 0);
  std::vector<std::string> damaged, died;
  const int d = NpcIdentityOnline::ServerDamaged(one.w.world()).Add(
      [&](NpcIdentityOnline& n, engine::GameObject*, int32_t) { damaged.push_back(n.npcName.Value()); });
  const int k = NpcIdentityOnline::ServerDied(one.w.world()).Add(
      [&](NpcIdentityOnline& n, engine::GameObject*, bool) { died.push_back(n.npcName.Value()); });
  // The foreign ship sinks first. If its events reached the wrong world, "Theirs" would stand at
  // the head of both lists.
  other.Hit(theirs, 300, nullptr);
  one.Hit(mine, 300, nullptr);
  NpcIdentityOnline::ServerDamaged(one.w.world()).Remove(d);
  NpcIdentityOnline::ServerDied(one.w.world()).Remove(k);
  EXPECT_EQ(damaged, std::vector<std::string>{"Mine"});
  EXPECT_EQ(died, std::vector<std::string>{"Mine"});
}
}  // namespace
}  // namespace tdw

namespace tdw {
namespace {
// Reuses a part the ship already has, so the test does not put a second skill tree beside one from
// the template.
template <class C>
C* Ensure(engine::GameObject* g) {
  auto* c = g->GetComponent<C>();
  return c ? c : g->AddComponent<C>();
}

// The gold of a computer ship takes the trophies' percent first and the skill tree's after it,
// each rounded half to even: 5 gold at 30 % then 50 % is 6 then 9 (the other way round it
// would be 8 then 10), for the killer alone as for a share.
TEST_F(NpcIdentity, TheGoldTakesTheTrophyPercentBeforeTheSkillPercent) {
  {
    engine::World::Scope s(rig.w.world());
    for (auto* g : {a.go, b.go}) {
      // Both ships get the same two bonuses, so the same 9 gold is expected whichever of them is
      // paid.
      test::SlotTestBonus(g, TrophyStat::NpcGold, 30);
      Ensure<PlayerSkillTreeOnline>(g)->statTotals[SkillStat::NpcGoldPercent] = 50;
    }
  }
  // Runs both ways of paying, since the two percents have to be applied in the same order in each.
  // With 5 gold the trophy step gives 6.5, rounded to 6, and the skill step turns 6 into 9.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "killer only");
    auto* npc = rig.MakeNpc("Brig", 100, 5);
    npc->useDamageShareReward = shared;
    const int64_t aBefore = rig.Gold(a), bBefore = rig.Gold(b);
    // Shared: a deals all of it and takes the whole share; killer only: b's one shot sinks it.
    if (shared) {
      // Two hits by one ship add up in a single entry, so a's share is the whole and not two
      // halves rounded apart.
      rig.Hit(npc, 50, &a);
      rig.Hit(npc, 50, &a);
    } else {
      rig.Hit(npc, 100, &b);
    }
    ASSERT_TRUE(npc->deathHandled);
    // The unpaid ship is checked too, so gold that went to both would not pass.
    EXPECT_EQ(rig.Gold(a) - aBefore, shared ? 9 : 0);
    EXPECT_EQ(rig.Gold(b) - bBefore, shared ? 0 : 9);
  }
}

// What a sinking tells the later subsystems, in the order of its steps: the sinking before the
// rewards, each share's elite points before its quest kill, share by share, and the ship's
// departure last.
TEST_F(NpcIdentity, TheSinkingTellsItsStepsInOrder) {
  // All four kinds of event write into this one list, which is what makes their order relative to
  // each other testable.
  std::vector<std::string> heard;
  // Any ship other than a and b becomes "?", so an unexpected player shows up as a mismatch in the
  // final list.
  auto who = [&](const engine::GameObject* g) { return g == a.go ? std::string("a") : g == b.go ? "b" : "?"; };
  engine::World& w = rig.w.world();
  GameEvent<ComputerShipSunk>::Subscribe(w, [&](const ComputerShipSunk& e) {
    // The number is that of the contributors, here 2, and it must be complete when the sinking is
    // announced, before the first reward.
    heard.push_back("sunk by " + who(e.killer) + " with " + std::to_string(e.contributors.size()));
  });
  GameEvent<NpcElitePointsEarned>::Subscribe(
      w, [&](const NpcElitePointsEarned& e) { heard.push_back("elite " + who(e.player) + " " + std::to_string(e.amount)); });
  GameEvent<NpcKillCredited>::Subscribe(w, [&](const NpcKillCredited& e) { heard.push_back("kill " + who(e.player) + " " + e.name); });
  GameEvent<ComputerShipDied>::Subscribe(w, [&](const ComputerShipDied& e) { heard.push_back("died by " + who(e.killer)); });
  auto* npc = rig.MakeNpc("Marauder", 1000, 100);
  {
    engine::World::Scope s(w);
    npc->useDamageShareReward = true;
    // With 300 and 700 of 1000 damage the 10 points split into 3 and 7.
    npc->rewardElitePoints = 10;
  }
  // a strikes first, so its share is handled first although b is the killer.
  rig.Hit(npc, 300, &a);
  rig.Hit(npc, 700, &b);
  ASSERT_TRUE(npc->deathHandled);
  // The full list is compared, so an event that is missing, repeated or out of place fails.
  EXPECT_EQ(heard, (std::vector<std::string>{"sunk by b with 2", "elite a 3", "kill a Marauder", "elite b 7",
                                             "kill b Marauder", "died by b"}));
}
}  // namespace
}  // namespace tdw
