// The player's ranking counters on the real "Player" template: the battle-point bonus chain,
// nothing counted before the account's values are loaded, staff changes past the guarded
// save, first-season values, the damage save throttle and the snapshot in the ranking store.
#include <gtest/gtest.h>

#include <string>

#include "game/common/PlayerSaveUtility.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;
using Counters = PlayerRankingStatsOnline;

// One ship with an account id, spawned on the server without a client login, so each test decides
// when the counters load.
struct Rig {
  PlayerWorld w;
  engine::GameObject* ship = nullptr;
  Counters* counters = nullptr;

  // With load set to false a test can first store the values that the load is meant to find.
  explicit Rig(int accountId, bool load = true) {
    ship = w.NewShip();
    w.Spawn(ship, accountId);
    counters = Part<Counters>(ship);
    if (load) Load();
  }
  void Load() {
    engine::World::Scope s(w.world());
    counters->ServerLoadRanking();
  }
  // Returns what was really counted, which can be more than the amount (premium) or 0 (refused).
  int64_t Add(int64_t amount) {
    engine::World::Scope s(w.world());
    return counters->ServerAddBattlePoint(amount, "Test", __FILE__);
  }
  void Premium() {
    engine::World::Scope s(w.world());
    // One day ahead by the world's clock, not the machine's, so premium holds however the test
    // moves time.
    Part<PlayerPremiumOnline>(ship)->premiumExpireUnix = w.world().utc().UnixSeconds() + 86400;
  }
  std::string StoreKey(int id, std::string_view key) {
    engine::World::Scope s(w.world());
    auto* store = RankingManagerOnline::Instance();
    return store ? store->ReadPlayerKey(id, key, "-") : "no store";
  }
};

TEST(RankingCounters, PremiumRaisesByATenthRoundedUpInSinglePrecision) {
  struct Case { int64_t in, out; };
  // 12345 gives 13579.5 and rounds up to 13580. 10 gives exactly 11 in single precision, so
  // rounding up adds nothing more, while even a gain of 1 becomes 2.
  for (const Case c : {Case{1, 2}, Case{10, 11}, Case{12345, 13580}, Case{0, 0}})
    EXPECT_EQ(Counters::PremiumBoost(c.in), c.out) << c.in;
  // About 1.2 million million after the bonus, far above 2147483647; the result is 0, not a
  // wrapped or capped number.
  EXPECT_EQ(Counters::PremiumBoost(int64_t{1} << 40), 0) << "past a 32-bit result the gain is refused";

  Rig r(71);
  r.Premium();
  EXPECT_EQ(r.Add(10), 11);
  // Neither zero nor a negative amount counts as a gain: both return 0 and leave the 11 as it is.
  // Taking points away is the staff call's work.
  EXPECT_EQ(r.Add(0), 0);
  EXPECT_EQ(r.Add(-5), 0);
  EXPECT_EQ(r.counters->battlePoint, 11);
  // The fallback of -1 tells a value that was never saved from a saved 0.
  EXPECT_EQ(PlayerSaveUtility::LoadLong(71, "RankBattle", -1), 11) << "every gain is saved at once";
}

TEST(RankingCounters, NothingCountsBeforeTheAccountsValuesAreLoaded) {
  Rig r(72, false);
  // Stored after the spawn and before the load, so the 40 can reach the counter only through
  // Load().
  PlayerSaveUtility::SaveLong(72, "RankBattle", 40);
  {
    engine::World::Scope s(r.w.world());
    // The staff change is held back like the gains; accepted now, it would be lost when the load
    // sets the counter.
    EXPECT_EQ(r.counters->ServerAdminAdjustBattlePoint(500, "Test", __FILE__), 0);
    r.counters->ServerAddTowerDamage(300);
    r.counters->ServerAddMonsterKill();
  }
  EXPECT_EQ(r.Add(25), 0) << "the load would overwrite a gain made now";
  EXPECT_EQ(r.counters->battlePoint, 0);
  EXPECT_EQ(r.counters->towerDamageTotal, 0);
  r.Load();
  EXPECT_TRUE(r.counters->IsRankingLoaded());
  // Exactly the stored 40: none of the 500 and 25 tried earlier was kept for later.
  EXPECT_EQ(r.counters->battlePoint, 40);
  EXPECT_EQ(r.counters->monsterKillsTotal, 0);
  // The same call that returned 0 above now counts, and 40 + 25 makes 65.
  EXPECT_EQ(r.Add(25), 25);
  EXPECT_EQ(r.counters->battlePoint, 65);
}

TEST(RankingCounters, StaffDecreasesStopAtZeroAndReachTheStorePastTheGuard) {
  Rig r(73);
  EXPECT_EQ(r.Add(200), 200);
  // Stays open to the end of the test because the staff calls below go to the counters directly,
  // without the rig's helpers.
  engine::World::Scope s(r.w.world());
  // The return value is the change that was applied, not the one asked for: 200 - 500 stops at 0,
  // so -200.
  EXPECT_EQ(r.counters->ServerAdminAdjustBattlePoint(-500, "Test", __FILE__), -200);
  EXPECT_EQ(r.counters->battlePoint, 0);
  // Reads the saved value and not the field: a decrease kept in memory alone would be undone by
  // the next load.
  EXPECT_EQ(PlayerSaveUtility::LoadLong(73, "RankBattle", -1), 0);
  EXPECT_EQ(r.counters->ServerAdminAdjustBattlePoint(-1, "Test", __FILE__), 0) << "nothing left to take";
  r.counters->ServerAddNpcDamage(90);
  EXPECT_EQ(r.counters->ServerAdminAdjustNpcDamage(-1000), -90);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(73, "RankNpcDamage", -1), 0);
}

TEST(RankingCounters, FirstSeasonValuesOnlyReplaceCountersBelowOne) {
  struct Case { int64_t stored; std::string legacy; int64_t loaded; };
  int id = 80;
  // A stored 0 takes the first-season value and a stored 5 keeps its own. Text that is no number,
  // or a negative one, leaves the counter at 0.
  for (const Case& c : {Case{0, "77", 77}, Case{5, "77", 5}, Case{0, "x1", 0}, Case{0, "-3", 0}}) {
    ++id;
    // Every case gets a new world and a new id, so no value from an earlier round can leak into
    // the next.
    Rig r(id, false);
    PlayerSaveUtility::SaveLong(id, "RankBattle", c.stored);
    r.w.world().prefs().SetString("Season_1_Ranking_BattlePoint_" + std::to_string(id), c.legacy);
    r.Load();
    EXPECT_EQ(r.counters->battlePoint, c.loaded) << c.stored << " / " << c.legacy;
  }
}

TEST(RankingCounters, ALoginLoadsTheCountersDamageIsSavedEveryTenMinutesAndTheStoreGetsTheSnapshot) {
  PlayerWorld w;
  // Has to be saved before the client is added, because the login itself loads the counters.
  PlayerSaveUtility::SaveLong(74, "RankBattle", 300);
  auto& client = w.AddClient(74);
  engine::GameObject* ship = w.ServerShipOf(client);
  auto* counters = Part<Counters>(ship);
  ASSERT_TRUE(counters->IsRankingLoaded()) << "the login's second step loads the counters";
  // The experience finishes loading a moment later, and pushes the snapshot then.
  ASSERT_TRUE(w.StepUntil([&] { return Part<PlayerStatsOnline>(ship)->IsStatsLoaded(); }));
  ASSERT_TRUE(Part<PlayerLevelOnline>(ship)->IsLevelDataLoaded());
  EXPECT_EQ(counters->battlePoint, 300);
  auto storeKey = [&](std::string_view key) {
    engine::World::Scope s(w.world());
    return RankingManagerOnline::Instance()->ReadPlayerKey(74, key, "-");
  };
  EXPECT_EQ(storeKey(RankingManagerOnline::BattleKey), "300") << "the load pushes the snapshot";
  {
    // Battle points are saved with every gain, but damage comes too often for that: it stays in
    // the counters until the save window has passed.
    engine::World::Scope s(w.world());
    counters->ServerAddNpcDamage(120);
    counters->ServerAddPlayerDamage(30);
  }
  EXPECT_EQ(PlayerSaveUtility::LoadLong(74, "RankNpcDamage", -1), 0) << "inside the window nothing is written";
  EXPECT_EQ(storeKey(RankingManagerOnline::NpcDamageKey), "0");
  // One second past ten minutes, in steps of a whole second to keep the number of frames low.
  w.StepSeconds(601, 1.0);
  {
    engine::World::Scope s(w.world());
    // The first hit after the window writes the sum, 120 + 5 = 125. The 30 of player damage goes
    // with it, although that counter did not change now.
    counters->ServerAddNpcDamage(5);
  }
  EXPECT_EQ(PlayerSaveUtility::LoadLong(74, "RankNpcDamage", -1), 125);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(74, "RankPlayerDamage", -1), 30);
  EXPECT_EQ(storeKey(RankingManagerOnline::NpcDamageKey), "125");
  {
    engine::World::Scope s(w.world());
    // Right after a damage save, yet the store has 309 at once: the window does not hold battle
    // points back.
    EXPECT_EQ(counters->ServerAddBattlePoint(9, "Test", __FILE__), 9);
  }
  EXPECT_EQ(storeKey(RankingManagerOnline::BattleKey), "309");
}

}  // namespace
}  // namespace tdw
