// The damage-share relog run and the rank cycle on the real module list: a bot's share of a
// computer ship's reward across a logout and a new login, the battle ranks across the daily
// shutdown and a new server world over the same folder, and the runs without their bots.
#include <gtest/gtest.h>

#include <regex>

#include "game/load_test/DamageShareRun.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/load_test/PlayRunsRig.h"

namespace tdw {
namespace {

using test::Part;

// The client's top-bar logout: no ship stays at sea.
void LogOutNow(test::PlayerWorld& w, test::PlayerWorld::Client& c) {
  engine::World::Scope s(*c.world);
  Part<PlayerOfflineKeeper>(c.localPlayer())->CmdRequestImmediateDestroy();
  (void)w;
}

TEST(DamageShareServerTest, TheRewardOfTheBotsShareIsKeptAcrossARelog) {
  test::PlayRunsRig r({"-dmgsharetest"});
  engine::World::Scope scope(r.w.world());
  // One ship someone else hit first, one untouched: the run picks the untouched one. Both sail
  // far from the bot, and their guns are quiet, so the bot's logout is a peaceful one.
  auto* touched = r.Spawn("NpcPirateBrig", {-40, 40});
  auto* fresh = r.Spawn("NpcPirateSkiff", {40, 40});
  for (auto* g : {touched, fresh}) Part<NpcCombatController>(g)->SetEnabled(false);
  auto* other = r.w.ServerShipOf(r.w.AddClient(4242));
  Part<NpcIdentityOnline>(touched)->ServerTakeDamage(10, other);
  const int64_t reward = Part<NpcIdentityOnline>(fresh)->rewardGold;
  ASSERT_GT(reward, 0);

  auto& first = r.Bot(1);
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("dmgshare_server.csv", "npc"); }));
  const std::string npcRow = r.Value("dmgshare_server.csv", "npc");
  auto* skiff = Part<NpcIdentityOnline>(fresh);
  EXPECT_EQ(npcRow, skiff->npcName.Value() + " hp=" + std::to_string(skiff->maxHp.Value()) + " rewardGold=" +
                        std::to_string(reward) + " damage_by_bot=" + std::to_string(skiff->maxHp.Value() / 3));
  EXPECT_TRUE(skiff->useDamageShareReward);
  EXPECT_EQ(skiff->currentHp.Value(), skiff->maxHp.Value() - skiff->maxHp.Value() / 3);

  // The top bar's logout after its quiet half minute, then a new client for the same account.
  r.w.StepSeconds(31);
  LogOutNow(r.w, first);
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("dmgshare_server.csv", "logged_out"); }));
  EXPECT_EQ(r.Value("dmgshare_server.csv", "logged_out"), "True");
  auto* second = r.w.ServerShipOf(r.Bot(1));
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("dmgshare_server.csv", "RESULT"); }));
  EXPECT_EQ(r.Keys("dmgshare_server.csv"),
            (std::vector<std::string>{"session1_joined", "npc", "logged_out", "session2_joined_new_ship", "gold_gained",
                                      "gold_expected", "RESULT"}));
  EXPECT_EQ(r.Value("dmgshare_server.csv", "session2_joined_new_ship"),
            std::to_string(Part<net::NetworkIdentity>(second)->netId()));
  EXPECT_EQ(r.Value("dmgshare_server.csv", "gold_gained"), std::to_string(reward));
  EXPECT_EQ(r.Value("dmgshare_server.csv", "RESULT"), "PASS reward kept after relog");
  EXPECT_EQ(Part<NpcIdentityOnline>(touched)->currentHp.Value(), Part<NpcIdentityOnline>(touched)->maxHp.Value() - 10);
}

TEST(DamageShareServerTest, WithoutAnUntouchedShipThereIsNoSuitableNpc) {
  test::PlayRunsRig r({"-dmgsharetest"});
  engine::World::Scope scope(r.w.world());
  auto* small = r.Spawn("NpcPirateSkiff", {40, 40});
  Part<NpcIdentityOnline>(small)->maxHp = 299;
  Part<NpcIdentityOnline>(small)->currentHp = 299;
  r.Bot(1);
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("dmgshare_server.csv", "error"); }));
  EXPECT_EQ(r.Keys("dmgshare_server.csv"), (std::vector<std::string>{"session1_joined", "error"}));
  EXPECT_EQ(r.Value("dmgshare_server.csv", "error"), "no suitable npc");
}

TEST(ScenarioRuns, WithoutTheirBotsEachRunWritesOnlyItsError) {
  test::PlayRunsRig r({"-speedtest", "-dmgsharetest", "-trophytest", "hit", "-rankcycle", "1"});
  engine::World::Scope scope(r.w.world());
  r.Bot(2);  // two of the rank cycle's three, and none of them bot 1
  r.Bot(3);
  r.w.StepSeconds(610, 5);
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(r.Rows("speed_server.csv"), (Rows{{"error", "bot never joined"}}));
  EXPECT_EQ(r.Rows("dmgshare_server.csv"), (Rows{{"error", "bot never joined"}}));
  EXPECT_EQ(r.Rows("trophy_server.csv"), (Rows{{"mode", "hit"}, {"error", "bot never joined"}}));
  EXPECT_EQ(r.Rows("rank_server_1.csv"), (Rows{{"error", "bots never joined"}}));
}

TEST(RankCycleServerTest, TheDailyShutdownRanksTheBotsAndTheNextServerLoadsThoseRanks) {
  // The second server world over the same folder runs the other phase.
  int starts = 0;
  auto phase = [&starts](engine::World& w) {
    if (++starts == 1) return;
    std::vector<std::string> args = w.args().Args();
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "-rankcycle") args[i + 1] = "after";
    w.args() = engine::CommandLine(std::move(args));
  };
  test::PlayRunsRig r({"-rankcycle", "1"}, phase);
  std::vector<int> quits;
  {
    engine::World::Scope scope(r.w.world());
    r.w.world().AddQuitHook([&] { quits.push_back(1); });
    for (int n = 1; n <= 3; ++n) r.Bot(n);
  }
  ASSERT_TRUE(r.w.StepUntil([&] { return r.w.world().QuitRequested(); })) << "the daily shutdown quits";
  r.w.world().RunQuit();  // as the program's loop does once the quit is asked for
  EXPECT_EQ(quits.size(), 1u) << "the quit reaches the program through the quit hook";
  const std::string f1 = "rank_server_1.csv";
  EXPECT_EQ(r.Keys(f1), (std::vector<std::string>{"before_restart_bot0", "before_restart_bot1", "before_restart_bot2",
                                                  "trigger_daily_restart"}));
  EXPECT_EQ(r.Value(f1, "trigger_daily_restart"), "True");
  const std::regex before(R"(acc=(\d+) rankId=(\d+) rankPoint=(-?\d+))");
  std::vector<std::string> points;
  for (int i = 0; i < 3; ++i) {
    std::smatch m;
    const std::string value = r.Value(f1, "before_restart_bot" + std::to_string(i));
    ASSERT_TRUE(std::regex_match(value, m, before)) << value;
    EXPECT_EQ(m[1], std::to_string(990000001 + i));
    points.push_back(m[3]);
  }
  EXPECT_GT(std::stoll(points[0]), std::stoll(points[1]));
  EXPECT_GT(std::stoll(points[1]), std::stoll(points[2]));

  r.w.Restart();
  engine::World::Scope scope(r.w.world());
  for (int n = 1; n <= 3; ++n) r.Bot(n);
  const std::string f2 = "rank_server_after.csv";
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has(f2, "done"); }));
  // The daily rules: positions by rank points, only more than 100 of them ranked.
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const int64_t p = std::stoll(points[j]);
    const int32_t tier = p > 100 ? RankingManagerOnline::GetRankIdByPosition(j + 1) : 0;
    const std::string value = r.Value(f2, "after_restart_bot" + std::to_string(j));
    const std::string head = "acc=" + std::to_string(990000001 + j) + " rankId=" + std::to_string(tier) +
                             " rankPoint=" + points[j] + " def=";
    EXPECT_EQ(value.rfind(head, 0), 0u) << value;
    if (tier == 0) {
      EXPECT_EQ(value, head + "NULL");
    } else {
      EXPECT_NE(value.find(" icon="), std::string::npos) << value;
    }
  }
  EXPECT_EQ(r.Value(f2, "done"), "True");
}

}  // namespace
}  // namespace tdw
