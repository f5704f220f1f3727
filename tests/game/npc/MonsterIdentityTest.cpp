// Sea monsters on the server with player ships of the real template: the damage records,
// the killer-only and shared payouts with their rounding, the item rewards in both modes,
// the restart payouts, the kill event, trophies, rankings and quests, and the bar's bands.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "MonsterRig.h"
#include "game/level/PlayerQuestOnline.h"
#include "support/QuestProbe.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::MonsterRig;
using test::Part;
using Reward = MonsterIdentityOnline::MonsterItemReward;
using Kind = MonsterExtraRewardKind;

// Tests pass equal bounds where they need an exact amount. The chance is a probability of its own
// for each row, or a weight against the other rows once itemRewardPickCount is set.
Reward Row(Kind kind, std::string id, int lo, int hi, float chance) {
  Reward r;
  r.kind = kind;
  r.itemId = std::move(id);
  r.minAmount = lo;
  r.maxAmount = hi;
  r.chance = chance;
  return r;
}

// Two ships share one rig. Balances are read before a kill and compared as differences, since a
// ship may already own something.
class Monster : public ::testing::Test {
 protected:
  Monster() {
    a = rig.MakeShip(301);
    b = rig.MakeShip(302);
    // Both ships get the kill, last hit and hit keys for these two names. Tests that use the plain
    // name Yılan read only the general kill_monster count.
    for (const char* name : {"Deniz Yılanı", "Dev Yengeç"})
      for (const auto& key : {TrophyProgressKeys::Kill(name), TrophyProgressKeys::LastHit(name), TrophyProgressKeys::Hit(name)}) {
        test::CountDaily(a.go, {key}, 301);
        test::CountDaily(b.go, {key}, 302);
      }
    rig.Place(a, {0, 0});
    rig.Place(b, {1, 0});
    // The monster kill goals of the first dealer, by the two monsters' names (any case).
    engine::World::Scope s(rig.w.world());
    // The goal is watched in lower case while the monster is named with capitals, so the quest
    // test also covers matching without regard to case. The returned key is what QuestCount needs
    // later.
    serpentKills = test::WatchQuestGoal(a.go, QuestGoalType::KillMonster, "deniz yılanı");
    crabKills = test::WatchQuestGoal(a.go, QuestGoalType::KillMonster, "Dev Yengeç");
  }
  std::string serpentKills, crabKills;
  int64_t Trophy(const CombatShip& s, const std::string& key) { return test::Forwarded(s.go, key); }
  // Counts captured log messages that contain the text, whatever their level. A test has to turn
  // log capture on first.
  int Warnings(std::string_view needle) {
    int n = 0;
    for (const auto& e : rig.w.world().CapturedLogs()) n += e.message.find(needle) != std::string::npos;
    return n;
  }
  MonsterRig rig;
  CombatShip a, b;
};

TEST(MonsterRules, SharesRoundHalfToEvenAndTheBarHasThreeBands) {
  struct Share { float share; int64_t reward; int64_t paid; };
  // Exact halves go to the even neighbour: 0.25 x 50 = 12.5 pays 12, and 0.75 x 50 = 37.5 pays 38.
  // A small share can round down to nothing, as 0.01 x 10 = 0.1 does.
  for (const Share& k : std::vector<Share>{{0.25f, 50, 12}, {0.6f, 10000, 6000}, {0.4f, 50, 20}, {0.2f, 500, 100},
                                          {0.75f, 50, 38}, {0.01f, 10, 0}})
    EXPECT_EQ(MonsterRewardRules::ShareOf(k.share, k.reward), k.paid) << k.share << " x " << k.reward;
  using B = MonsterRewardRules::Band;
  struct Bar { int cur, pending, max; B band; };
  // The fill is hit points minus pending damage, over the maximum, and a value exactly on a limit
  // falls into the lower band: 2500 of 5000 is Medium and 1250 is Low. 3000 with 500 pending
  // counts as 2500. A maximum of 0 gives Low.
  for (const Bar& k : std::vector<Bar>{{5000, 0, 5000, B::High}, {2501, 0, 5000, B::High}, {2500, 0, 5000, B::Medium},
                                      {3000, 500, 5000, B::Medium}, {1251, 0, 5000, B::Medium},
                                      {1250, 0, 5000, B::Low}, {2000, 2000, 5000, B::Low}, {10, 0, 0, B::Low}})
    EXPECT_EQ(MonsterRewardRules::BarBand(MonsterRewardRules::BarFill(k.cur, k.pending, k.max)), k.band)
        << k.cur << " - " << k.pending << " of " << k.max;
}

TEST(MonsterRules, AWeightedPickTakesTheFirstRowWhoseRunningTotalReachesTheDraw) {
  struct Case { std::vector<float> chances; float v; int picked; };
  // The draw is v times the sum of the weights. For 1, 1, 2 the sum is 4: 0.25 gives 1.0, which
  // the first total reaches, while 0.26 gives 1.04 and moves on to the second row. When all
  // weights are 0 the first row is taken, and an empty list gives -1.
  for (const Case& k : std::vector<Case>{{{1, 1, 2}, 0.0f, 0}, {{1, 1, 2}, 0.25f, 0}, {{1, 1, 2}, 0.26f, 1},
                                        {{1, 1, 2}, 0.99f, 2}, {{0, 0, 1}, 0.5f, 2}, {{0, 0}, 0.5f, 0},
                                        {{1}, 1.0f, 0}, {{}, 0.5f, -1}})
    EXPECT_EQ(MonsterRewardRules::PickByWeight(k.chances, k.v), k.picked) << k.v;
}

TEST_F(Monster, OnePlayerOverkillIsCreditedTheRemainingHitPointsAndPaidEverything) {
  auto* m = rig.MakeMonster("Deniz Yılanı", 5000);
  // With sharing off the killer gets the whole payout.
  m->useDamageShareReward = false;
  m->itemRewards = {Row(Kind::Ammo, "ball", 7, 7, 1)};
  const int64_t gold = rig.Gold(a), pearl = rig.Pearl(a), xp = rig.Xp(a);
  const int ammo = rig.AmmoCount(a, "ball");
  engine::Handle<engine::GameObject> object = m->Owner();
  // 6000 against 5000 hit points: payouts stay at the full amount, and the ranking is credited
  // 5000, not 6000.
  rig.Hit(m, 6000, &a);
  EXPECT_EQ(rig.Gold(a) - gold, 10000);
  EXPECT_EQ(rig.Pearl(a) - pearl, 50);
  EXPECT_EQ(rig.Xp(a) - xp, 500);
  EXPECT_EQ(rig.AmmoCount(a, "ball") - ammo, 7);
  EXPECT_EQ(test::QuestCount(a.go, serpentKills), 1);
  EXPECT_EQ(test::QuestCount(a.go, crabKills), 0);
  EXPECT_EQ(Trophy(a, "kill_monster"), 1);
  EXPECT_EQ(Trophy(a, "kill:Deniz Yılanı"), 1);
  EXPECT_EQ(Trophy(a, "lasthit:Deniz Yılanı"), 1);
  EXPECT_EQ(Trophy(a, "hit:Deniz Yılanı"), 1);
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(a.go)->monsterDamageTotal, 5000) << "credited what was left";
  EXPECT_EQ(Part<PlayerRankingStatsOnline>(a.go)->monsterKillsTotal, 1);
  rig.w.Step();
  EXPECT_FALSE(object.Alive()) << "a dead monster leaves in the same step";
}

TEST_F(Monster, SharedRewardsFollowTheDamageAndTheItemsGoToTheGreatestShare) {
  struct Case { int first, second; int64_t goldA, goldB, pearlA, pearlB, xpA, xpB; bool itemsToA; };
  // The shares are of 10000 gold, 50 pearls and 500 xp, so 3000 of 5000 damage pays 60%: 6000, 30
  // and 300. In the even case the items go to ship a, which hit first.
  for (const Case& k : std::vector<Case>{{3000, 2000, 6000, 4000, 30, 20, 300, 200, true},
                                        {2000, 3000, 4000, 6000, 20, 30, 200, 300, false},
                                        {2500, 2500, 5000, 5000, 25, 25, 250, 250, true}}) {
    SCOPED_TRACE(testing::Message() << k.first << " and " << k.second);
    auto* m = rig.MakeMonster("Dev Yengeç", 5000);
    m->itemRewards = {Row(Kind::Harpoon, "harpoon_iron", 2, 2, 1)};
    const int64_t ga = rig.Gold(a), gb = rig.Gold(b), pa = rig.Pearl(a), pb = rig.Pearl(b), xa = rig.Xp(a), xb = rig.Xp(b);
    const int ha = rig.HarpoonCount(a, "harpoon_iron"), hb = rig.HarpoonCount(b, "harpoon_iron");
    // The count carries over from one case to the next, so each kill is checked as one more than
    // before.
    const int crabs = test::QuestCount(a.go, crabKills);
    rig.Hit(m, k.first, &a);
    // The two hits add up to exactly 5000, so ship b deals the last one in each case. Ship a
    // therefore never earns the last hit trophy but still counts three kills.
    rig.Hit(m, k.second, &b);
    EXPECT_EQ(rig.Gold(a) - ga, k.goldA);
    EXPECT_EQ(rig.Gold(b) - gb, k.goldB);
    EXPECT_EQ(rig.Pearl(a) - pa, k.pearlA);
    EXPECT_EQ(rig.Pearl(b) - pb, k.pearlB);
    EXPECT_EQ(rig.Xp(a) - xa, k.xpA);
    EXPECT_EQ(rig.Xp(b) - xb, k.xpB);
    EXPECT_EQ(rig.HarpoonCount(a, "harpoon_iron") - ha, k.itemsToA ? 2 : 0);
    EXPECT_EQ(rig.HarpoonCount(b, "harpoon_iron") - hb, k.itemsToA ? 0 : 2);
    EXPECT_EQ(test::QuestCount(a.go, crabKills), crabs + 1) << "every dealer counts the kill";
    EXPECT_EQ(Trophy(b, "lasthit:Dev Yengeç") > 0, true);
  }
  EXPECT_EQ(Trophy(a, "kill_monster"), 3) << "contributors count the kill too";
  EXPECT_EQ(Trophy(a, "lasthit:Dev Yengeç"), 0);
}

TEST_F(Monster, ItemRewardsInBothModes) {
  rig.w.world().EnableLogCapture(true);
  const std::string refused = "VERİLEMEDİ";
  // Independent chances: a row of chance 0 is still granted by the fallback pick.
  for (int i = 0; i < 3; ++i) {
    auto* m = rig.MakeMonster("Yılan", 100);
    m->useDamageShareReward = false;
    // The chance is 0, so the row can only be granted by the fallback.
    m->itemRewards = {Row(Kind::Harpoon, "harpoon_basic", 1, 1, 0)};
    const int before = rig.HarpoonCount(a, "harpoon_basic");
    rig.Hit(m, 100, &a);
    EXPECT_EQ(rig.HarpoonCount(a, "harpoon_basic") - before, 1) << i;
  }
  // Two picks among three rows, one naming an id no table holds: two valid grants each kill,
  // the warning whenever the invalid row is drawn.
  for (int i = 0; i < 8; ++i) {
    auto* m = rig.MakeMonster("Yılan", 100);
    // Exactly one of each valid item arrives per kill. So a drawn row is not drawn again, and
    // drawing the invalid row does not use up one of the two picks.
    m->itemRewardPickCount = 2;
    m->itemRewards = {Row(Kind::Ammo, "ball", 1, 1, 1), Row(Kind::Harpoon, "harpoon_basic", 1, 1, 1),
                      Row(Kind::Harpoon, "HARPOON_BASIC", 1, 1, 1)};
    const int ammo = rig.AmmoCount(a, "ball"), harpoon = rig.HarpoonCount(a, "harpoon_basic");
    rig.Hit(m, 100, &a);
    EXPECT_EQ(rig.AmmoCount(a, "ball") - ammo, 1) << i;
    EXPECT_EQ(rig.HarpoonCount(a, "harpoon_basic") - harpoon, 1) << i;
    EXPECT_EQ(rig.HarpoonCount(a, "HARPOON_BASIC"), 0);
  }
  // With three equal weights the invalid row is left undrawn only if both valid rows come first,
  // one time in three. Missing it in all eight kills has a chance of 1 in 6561.
  EXPECT_GT(Warnings(refused), 0) << "the invalid row was drawn at least once in eight kills";
  // Minimum and maximum 0 never grant, and in pick mode such a row does not count.
  for (int i = 0; i < 3; ++i) {
    auto* m = rig.MakeMonster("Yılan", 100);
    m->itemRewardPickCount = 1;
    // The weights make the empty row the near certain first draw. The steel harpoon still arrives
    // each time, so a row that can grant nothing does not use up the single pick.
    m->itemRewards = {Row(Kind::Ammo, "ball", 0, 0, 1000), Row(Kind::Harpoon, "harpoon_steel", 1, 1, 0.0001f)};
    const int ammo = rig.AmmoCount(a, "ball"), harpoon = rig.HarpoonCount(a, "harpoon_steel");
    rig.Hit(m, 100, &a);
    EXPECT_EQ(rig.AmmoCount(a, "ball"), ammo);
    EXPECT_EQ(rig.HarpoonCount(a, "harpoon_steel") - harpoon, 1);
  }
}

TEST_F(Monster, TheRestartPaysTheDestroyedPartOfTheWholeMonsterAndLeavesUndamagedOnesAlone) {
  auto* m = rig.MakeMonster("Yılan", 5000);
  m->itemRewards = {Row(Kind::Ammo, "ball", 5, 5, 1)};
  rig.Hit(m, 1000, &a);
  // Read after the hit, so the differences below hold nothing but the restart payout.
  const int64_t gold = rig.Gold(a), pearl = rig.Pearl(a), xp = rig.Xp(a);
  const int ammo = rig.AmmoCount(a, "ball");
  auto* whole = rig.MakeMonster("Yılan", 5000, {4, 0});
  engine::Handle<engine::GameObject> gone = m->Owner(), kept = whole->Owner();
  int killedEvents = 0;
  const int sub = MonsterIdentityOnline::ServerKilled(rig.w.world()).Add(
      [&](MonsterIdentityOnline&, engine::GameObject*, const std::vector<engine::GameObject*>&) { ++killedEvents; });
  {
    engine::World::Scope s(rig.w.world());
    // Returns true for the damaged monster, which is paid out and removed, and false for the one
    // at full hit points, which keeps its 5000.
    EXPECT_TRUE(m->ServerForceExplodeForRestart());
    EXPECT_FALSE(whole->ServerForceExplodeForRestart());
    EXPECT_EQ(whole->currentHp, 5000);
  }
  // Removed before the test ends, because the subscriber holds a reference to a local counter.
  MonsterIdentityOnline::ServerKilled(rig.w.world()).Remove(sub);
  // Ship a dealt all the damage there was, yet is paid by the whole monster: 1000 of 5000 is 20%,
  // so 2000 gold, 10 pearls and 100 xp.
  EXPECT_EQ(rig.Gold(a) - gold, 2000);
  EXPECT_EQ(rig.Pearl(a) - pearl, 10);
  EXPECT_EQ(rig.Xp(a) - xp, 100);
  EXPECT_EQ(rig.AmmoCount(a, "ball"), ammo) << "no items at a restart";
  EXPECT_EQ(killedEvents, 0) << "a restart is no kill";
  EXPECT_EQ(Trophy(a, "kill_monster"), 0);
  rig.w.Step();
  EXPECT_FALSE(gone.Alive());
  EXPECT_TRUE(kept.Alive());
}

TEST_F(Monster, TheKillEventNamesTheKillerAndEveryAttackerAndAThrowingSubscriberIsLogged) {
  rig.w.world().EnableLogCapture(true);
  auto* m = rig.MakeMonster("Yılan", 300);
  std::vector<engine::GameObject*> seen;
  engine::GameObject* killer = nullptr;
  auto& killed = MonsterIdentityOnline::ServerKilled(rig.w.world());
  // Added before the recording subscriber, so the test also shows that an exception does not keep
  // later subscribers from being called.
  const int boom = killed.Add([](MonsterIdentityOnline&, engine::GameObject*, const std::vector<engine::GameObject*>&) {
    throw std::runtime_error("boom");
  });
  const int sub = killed.Add([&](MonsterIdentityOnline&, engine::GameObject* by, const std::vector<engine::GameObject*>& c) {
    killer = by;
    seen = c;
  });
  const int64_t gold = rig.Gold(b);
  rig.Hit(m, 100, &a);
  // A hit of 0 must not list ship a a second time among the attackers.
  rig.Hit(m, 0, &a);
  // Only 200 of the 500 count, as 300 - 100 hit points were left. The share pays 10000 x 200 / 300
  // = 6666.7, rounded to 6667.
  rig.Hit(m, 500, &b);
  // No step has run since the death, so the object still exists and can be hit. For the same
  // reason its damage table can be read below.
  rig.Hit(m, 100, &a);
  killed.Remove(boom);
  killed.Remove(sub);
  EXPECT_EQ(killer, b.go);
  EXPECT_EQ(seen, (std::vector<engine::GameObject*>{a.go, b.go}));
  EXPECT_EQ(Warnings("boom"), 1);
  EXPECT_EQ(rig.Gold(b) - gold, 6667) << "200 of 300: the payout went on after the throwing subscriber";
  EXPECT_EQ(*m->damageTable.Find(a.go), 100) << "hits after the death count nothing";
}

TEST_F(Monster, TheLiveSetHoldsExactlyTheStartedMonsters) {
  auto* m = rig.MakeMonster("Yılan", 100);
  auto* n = rig.MakeMonster("Yılan", 100, {3, 0});
  // Held by reference, so the second comparison sees the set as it is after the kill without
  // fetching it again.
  const auto& live = MonsterIdentityOnline::ServerLive(rig.w.world());
  EXPECT_EQ(live, (std::vector<MonsterIdentityOnline*>{m, n}));
  rig.Hit(m, 100, &a);
  // The dead monster leaves with this step, and the comparison that follows expects only n.
  rig.w.Step();
  EXPECT_EQ(live, (std::vector<MonsterIdentityOnline*>{n}));
}

}  // namespace
}  // namespace tdw
