// The load-test runs about battle points on the real module list and "Player" template, their
// bots played by client worlds: the staff take online, from a ship kept at sea and fully
// offline, and the pay of four sinkings around a simulated restart; a battle rank's reward
// paid once; the pay of repeated sinkings under the anti-farming rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/load_test/ServerLogger.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "RunRig.h"

namespace tdw {
namespace {

using test::RunRig;

// Each test builds a RunRig with one run switch, brings bots in as that run needs them and steps
// the world until a named row stands in the run's CSV report. Those rows are both the meeting
// points between test and run and the results: their text is compared word for word, or by start
// and end where a part varies. Every case of a table gets a rig of its own, so points, counters
// and reports start anew. These three accounts are 990000001 to 990000003, the ids the address
// lists and the rows spell out.
const int A = RunRig::Account(1), B = RunRig::Account(2), C = RunRig::Account(3);
// Each bot sails from an address of its own, or all from one, as bots on one machine do.
const char* kDistinctAddresses = "990000001=10.0.0.1,990000002=10.0.0.2,990000003=10.0.0.3";
// Only the address differs from the list above, so a difference in pay between the two comes from
// the address rule alone.
const char* kOneAddress = "990000001=10.0.0.9,990000002=10.0.0.9,990000003=10.0.0.9";

// A rank of the shipped ladder, as the current world loaded it.
const BattleRankDefinition& Rank(int id) { return *BattleRankDatabase::Instance()->GetRankById(id); }

// The balance runs 5000 - 1000 = 4000 by console, - 500 = 3500 in game, - 500 = 3000 while A is
// away and - 200 = 2800 with no ship left. The top-bar case stops at 3000; relaunch, second login
// and sinkings are checked for the disconnect alone.
TEST(BattlePointRuns, TheStaffTakeFallsOnTheLiveTheKeptAndTheSavedPointsAndFourSinkingsPayThreeTimes) {
  const struct {
    const char* what;
    bool topBarLogout;  // the player leaves through the top bar: no ship is kept at sea
  } cases[] = {{"a disconnect keeps the ship at sea", false}, {"a top-bar logout keeps no ship", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The bots need distinct addresses here, because sinkings between bots on one address pay
    // nothing and the pay rows further down would read 0.
    RunRig rig({"-bpadmintest", "-fakeip", kDistinctAddresses});
    const char* file = "bpadmin_server.csv";
    EXPECT_EQ(rig.Row(file, "setup"), "A=990000001 seeded 5000 BP");
    auto& a = rig.Bot(1);
    rig.Bot(2);
    rig.Bot(3);
    ASSERT_TRUE(rig.UntilRow(file, "A_wait_relog"));
    EXPECT_EQ(rig.Row(file, "A_login_1"), "bp=5000") << "the seed reached the login";
    // The console's English answer sits between "msg=" and the next piece.
    auto takeRow = [&](const std::string& key, const std::string& start, const std::string& end) {
      // Start and end are checked apart, as the answer between them is free text. The size
      // comparison has to come first: for a row shorter than the end, the subtraction would wrap
      // around and compare would throw instead of failing the check.
      const std::string row = rig.Row(file, key);
      EXPECT_EQ(row.rfind(start + " msg=", 0), 0u) << key << ": " << row;
      EXPECT_TRUE(row.size() >= end.size() && row.compare(row.size() - end.size(), end.size(), end) == 0) << key << ": " << row;
    };
    takeRow("A_console_take_1000_online", "ok=True", " bp=4000");
    // The live points and the saved ones must agree right after the take, without waiting for a
    // logout.
    EXPECT_EQ(rig.Row(file, "A_ingame_admin_take_500"), "bp=3500 saved=3500");

    if (k.topBarLogout) {
      // The top bar asks once its countdown ran out in peace.
      rig.w.StepSeconds(PlayerOfflineKeeper::LogoutSeconds + 1);
      // A command is sent from the client's side, so the bot's own world has to be the current one
      // during the call. The scope closes with this block, before the rig steps on.
      engine::World::Scope s(*a.world);
      test::Part<PlayerOfflineKeeper>(a.localPlayer())->CmdRequestImmediateDestroy();
    }
    // A few frames between the request and the leave let the server handle the request while the
    // bot is still connected.
    rig.w.Step(3);
    rig.Leave(a);
    ASSERT_TRUE(rig.UntilRow(file, "A_ship_gone"));
    if (k.topBarLogout) {
      // With no ship kept, the row shows "-" for the ship's points and the take shows in the saved
      // value alone, 3500 - 500 = 3000.
      takeRow("A_console_take_500_offline_ship_still_at_sea", "ship=False ok=True", " ship_bp=- saved=3000");
      EXPECT_EQ(rig.Row(file, "A_ship_gone"), "saved=3000 (expected 3000)");
      continue;
    }
    // Here the take has two places to reach, the kept ship and the save. If just one changed, the
    // ship's later save could bring the old points back.
    takeRow("A_console_take_500_offline_ship_still_at_sea", "ship=True ok=True", " ship_bp=3000 saved=3000");
    EXPECT_EQ(rig.Row(file, "A_ship_gone"), "saved=3000 (expected 3000)");
    // The next take is meant to find neither a player nor a kept ship, so the ship's absence is
    // established before the relaunch.
    EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(A), nullptr) << "the kept ship is gone";
    ASSERT_TRUE(rig.UntilRow(file, "A_relaunch"));
    takeRow("A_console_take_200_fully_offline", "ok=True", " saved=2800 ranking_table=2800");
    // Saves are written with a delay. Without the flush the read from disk below could still see
    // the value from before the take.
    ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(15000));
    EXPECT_EQ(ServerLogger::DiskLong(A, "RankBattle"), 2800) << "the offline take is on disk";

    rig.Bot(1);
    ASSERT_TRUE(rig.UntilRow(file, "A_log"));
    // The rank is looked up in the loaded ladder, so the expected row follows the table when its
    // thresholds change.
    const int rank2800 = BattleRankDatabase::Instance()->GetRankByPoint(2800)->rankId;
    EXPECT_EQ(rig.Row(file, "A_login_2"),
              "bp=2800 (expected 5000-1000-500-500-200 = 2800) ranking_table=2800 rank=" + std::to_string(rank2800));
    const std::string log = rig.Row(file, "A_log");
    // Report rows carry ';' where the text had a comma, hence "-1;000 BP" for a take of 1,000.
    for (const char* take : {"money.bp -1;000 BP", "money.bp -500 BP", "money.bp -200 BP"})
      EXPECT_NE(log.find(take), std::string::npos) << take << " in " << log;
    // Searching backwards from position 0 can match at the very start only, so this reads as
    // "starts with".
    EXPECT_EQ(log.rfind(" | money.bp ", 0), 0u) << log;

    ASSERT_TRUE(rig.UntilRow(file, "done"));
    // The fourth sinking must pay nothing although the pair counter was dropped from memory in
    // between: the count has to come back from what was persisted. A counter kept in memory alone
    // would pay 20 again.
    for (auto [round, pay] : {std::pair{"1", "20"}, {"2", "20"}, {"3", "20"}, {"4", "0"}})
      EXPECT_EQ(rig.Row(file, std::string("B_sinks_C_") + round),
                std::string("sunk=True bp_gained=") + pay + " (expected " + pay + ")");
    EXPECT_EQ(rig.Row(file, "simulated_restart"), "pair counter cleared from memory (persisted=True)");
    std::string economy = rig.Row(file, "economy_bp_1day");
    // The JSON was written into a CSV row with its commas turned into ';'. They are turned back
    // before parsing.
    std::replace(economy.begin(), economy.end(), ';', ',');
    // With exceptions switched off, broken JSON gives a discarded value. The assertion then fails
    // and prints the text, where a throw would hide it.
    auto json = nlohmann::json::parse(economy, nullptr, false);
    ASSERT_TRUE(json.is_object()) << economy;
    // Starting at -1 tells a missing row for B apart from a row that says 0. The expected 60 is 20
    // + 20 + 20 + 0.
    int64_t earnedByB = -1;
    for (const auto& row : json["rows"])
      if (row["acc"] == B) earnedByB = row["earned"]["bp"];
    EXPECT_EQ(earnedByB, 60) << economy;
    EXPECT_NE(rig.Row(file, "B_log").find("money.bp"), std::string::npos);
  }
}

// A starts above rank 6's threshold and logs in three times; B starts just below it and crosses it
// twice. What is paid depends on the highest rewarded rank on record: 2 leaves ranks 3, 4, 5 and 6
// to pay, while no record counts the present rank as paid.
TEST(BattlePointRuns, ARanksRewardIsPaidOnceAtTheFirstClimbAndTheRecorderGoesWithTheRun) {
  const struct {
    const char* what;
    int rewardedBefore;  // A's stored highest rewarded rank; 0: none recorded
    int rewardsAtFirstLogin;
    const char* ranks;
  } cases[] = {{"never recorded: the current rank is taken as paid", 0, 0, ""},
               {"recorded at rank 2: ranks 3 to 6 pay at the first login", 2, 4, "3 4 5 6"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RunRig rig({"-bprewardtest"});
    const char* file = "bpreward_server.csv";
    // The rig has to exist before this lookup, since the rank comes from the table its world
    // loaded; the reference is used within this case only.
    const BattleRankDefinition& six = Rank(6);
    // The record must be saved before A's first login, which is when outstanding ranks are paid.
    // For 0 nothing is written, so the key stays absent.
    if (k.rewardedBefore > 0) {
      engine::World::Scope s(rig.w.world());
      PlayerSaveUtility::SaveInt(A, PlayerBattleRankOnline::RewardedRankKey, k.rewardedBefore);
    }
    // Only the start is compared, because the latency at the end of the row varies.
    EXPECT_EQ(rig.Row(file, "setup").rfind("A=990000001 seeded " + std::to_string(six.requiredBattlePoint + 500) +
                                               " BP (rank 6); B=990000002 seeded " +
                                               std::to_string(six.requiredBattlePoint - 10) + " BP (rank 5); login_latency_s=",
                                           0),
              0u)
        << rig.Row(file, "setup");
    const std::string bp = std::to_string(six.requiredBattlePoint + 500);
    for (int n = 1; n <= 3; ++n) {
      auto& a = rig.Bot(1);
      ASSERT_TRUE(rig.UntilRow(file, "A_login_" + std::to_string(n)));
      const std::string row = rig.Row(file, "A_login_" + std::to_string(n));
      // The space after the reward count belongs to the check: without it an expected 4 would also
      // accept 40. Logins two and three must show 0, as the first one settled all ranks up to 6.
      EXPECT_EQ(row.rfind("bp=" + bp + " rank=6 rank_rewards_this_login=" +
                              std::to_string(n == 1 ? k.rewardsAtFirstLogin : 0) + " ",
                          0),
                0u)
          << row;
      if (n == 1) {
        // The ammunition and harpoon the ranks below 6 pay show in the row as they were paid.
        engine::World::Scope s(rig.w.world());
        auto* ship = rig.w.ServerShipOf(a);
        EXPECT_NE(row.find(" sharapnel=" + std::to_string(test::Part<PlayerAmmoInventoryOnline>(ship)->GetAmmoAmount("chain_stream"))),
                  std::string::npos);
        EXPECT_NE(row.find(" leviathanharpoon=" + std::to_string(test::Part<PlayerHarpoonOnline>(ship)->GetCount("harpoon_iron"))),
                  std::string::npos);
        // One comparison serves both cases: the row may show zero of this ammunition exactly when
        // no reward was paid.
        EXPECT_EQ(row.find(" sharapnel=0 ") == std::string::npos, k.rewardsAtFirstLogin > 0) << row;
      }
      rig.Leave(a);
    }
    ASSERT_TRUE(rig.UntilRow(file, "A_total"));
    // The words in brackets are fixed text of the row and read "expected 0" even in the case that
    // pays four rewards.
    EXPECT_EQ(rig.Row(file, "A_total"), "rank_rewards=" + std::to_string(k.rewardsAtFirstLogin) + " ranks=[" + k.ranks +
                                            "] (expected 0 — A already had rank 6 before these logins)");

    auto& b = rig.Bot(2);
    ASSERT_TRUE(rig.UntilRow(file, "done"));
    const int64_t need = six.requiredBattlePoint;
    auto points = [](int64_t v) { return "bp=" + std::to_string(v); };
    // B's points move by +20, +40, -100 and +100 around the threshold. Only the first crossing
    // pays; falling to rank 5 does not lower the record, so the second crossing gives nothing.
    EXPECT_EQ(rig.Row(file, "B_1_login"), points(need - 10) + " rank=5 rank_rewards=0 [] (expected 0)");
    EXPECT_EQ(rig.Row(file, "B_2_cross_4000"), points(need + 10) + " rank=6 new_rewards=1 (expected 1 = rank 6)");
    EXPECT_EQ(rig.Row(file, "B_3_more_bp"), points(need + 50) + " rank=6 new_rewards=0 (expected 0)");
    EXPECT_EQ(rig.Row(file, "B_4_dropped"), points(need - 50) + " rank=5");
    EXPECT_EQ(rig.Row(file, "B_5_recross_4000"), points(need + 50) + " rank=6 new_rewards=0 (expected 0 — one-time reward)");
    EXPECT_EQ(rig.Row(file, "B_total"), "rank_rewards=1 ranks=[6] (expected exactly [6])");
    // The run's recorder is gone: a later reward on the server reaches no list of the run.
    rig.w.Step(2);
    engine::World::Scope s(rig.w.world());
    auto* watch = rig.w.world().FindService<BattleRankRewardWatch>();
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->granted);
    auto* counters = test::Part<PlayerRankingStatsOnline>(rig.w.ServerShipOf(b));
    // Adding rank 7's whole requirement to what B already has is sure to lift B past rank 6, which
    // is a climb that pays. A recorder left behind by the run would be called at this moment.
    EXPECT_GT(counters->ServerAddBattlePoint(Rank(7).requiredBattlePoint, "test", "test"), 0);
    EXPECT_EQ(test::Part<PlayerBattleRankOnline>(rig.w.ServerShipOf(b))->battleRankId.Value(), 7);
  }
}

// The count is kept per pair and per direction: A's fourth sinking of B pays 0, yet B sinking A
// and C sinking B still pay 20.
TEST(BattlePointRuns, RepeatedSinkingsPayByPairAndDirectionAndNothingFromOneAddress) {
  const struct {
    const char* what;
    const char* addresses;
    const char* pays[6];
  } cases[] = {
      {"distinct addresses: three kills a direction a day", kDistinctAddresses, {"20", "20", "20", "0", "20", "20"}},
      {"one address: no kill pays", kOneAddress, {"0", "0", "0", "0", "0", "0"}},
  };
  // The order must match the pays of each case, which are read by the same index.
  const char* labels[] = {"A_sinks_B_1", "A_sinks_B_2", "A_sinks_B_3", "A_sinks_B_4", "B_sinks_A_same_pair",
                          "C_sinks_B_other_pair"};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    RunRig rig({"-bpfarmtest", "-fakeip", k.addresses});
    const char* file = "bpfarm_server.csv";
    rig.Bot(1);
    rig.Bot(2);
    rig.Bot(3);
    ASSERT_TRUE(rig.UntilRow(file, "done"));
    EXPECT_EQ(rig.Row(file, "pvp_map"), "True");
    for (int j = 0; j < 3; ++j) {
      const std::string row = rig.Row(file, "setup_bot" + std::to_string(j));
      EXPECT_NE(row.find(" teleport=True "), std::string::npos) << row;
      // The check passes when the row does not start with "equipped=0 ", so at least one cannon
      // has to be mounted.
      EXPECT_EQ(row.rfind("equipped=0 ", 0), std::string::npos) << "the strongest cannons were mounted: " << row;
    }
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(rig.Row(file, labels[i]), std::string("victim_sunk=True bp_gained=") + k.pays[i]) << labels[i];
  }
}

}  // namespace
}  // namespace tdw
