// The bonus-map runs on the real module list and "Player" template: two test bots over the
// in-memory transport, stepped with the world's clock through the shipped green map.
#include <gtest/gtest.h>

#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/RunReportRows.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/load_test/ServerLogger.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::RunReportRows;

// A frame that adds up to the channels' quarter-second ticks exactly, as a server's frames do.
constexpr double kFrame = 1.0 / 16;

struct BonusMapRunWorld {
  explicit BonusMapRunWorld(const char* runSwitch, test::PlayerWorld::SetUp setUp = {})
      : w(test::PlayerWorld::Sea::Quiet, std::move(setUp), {"-loadtest", "-loadtestlog", reports.path().string(), runSwitch}) {}
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(BonusMapRuns, TheLifeCycleRowsShowWhatTheBonusMapRulesGive) {
  BonusMapRunWorld s("-bonusmaptest");
  auto& a = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(a, 990000001);
  s.w.WaitForLogin(s.w.Connect("brixhuno:2"), 990000002);
  const auto report = s.reports.path() / "bonusmap_server.csv";
  const RunReportRows rows = test::StepUntilReported(s.w, report, 900, kFrame);
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  EXPECT_EQ(rows.keys.size(), 36u) << "the 30 steps with their five chase rows and the table checks";
  const std::vector<std::pair<std::string, std::string>> expect{
      {"0_db", R"(^4 maps; waves \d+/\d+/\d+$)"},
      {"0_mojo_rolls", R"(^green [1-9]\d* red [1-9]\d* blue [1-9]\d* /20000$)"},
      {"0_component", "^PlayerBonusMapOnline present$"},
      {"1_almost", R"(^need=(\d+) pieces=(\d+) maps=0 \(expect \2/0\)$)"},
      {"1_last_piece", R"(^pieces=0 maps=1 \(expect 0/1\)$)"},
      {"1_plus_more", R"(^pieces=3 maps=3 \(expect 3/3\)$)"},
      {"1_click_piece", R"(^pieces=3 \(expect 3; not consumed\)$)"},
      {"2_during_channel", R"(^map=1/1 maps=3 )"},
      {"2_entered", R"(^map=21/\d+ .* pausedWave=1 PreHunt=1/1 inRun=True$)"},
      {"3_wave1_spawned", R"(^count=([1-9]) \(expect \1\) .* maps=21/\d+ brain=True$)"},
      {"6_left", R"(^map=1/1 \(expect 1/1\) inRun=False npcs=0 pausedWave=2 \(expect 2\) saved=2 maps=3$)"},
      {"7_resumed", R"(^map=21/\d+ wave=2 \(expect 2\) maps 3->3 \(expect same\) alive=[1-9])"},
      {"8_completed", R"(^inRun=False pausedWave=0 )"},
      {"8_returned", R"(^map=1/1 \(expect 1/1\)$)"},
      {"10_sunk", R"(^dead=True inRun=False pausedWave=1 \(expect 1; kept\) npc objects left=0 \(expect 0\) saved=1$)"},
      {"10_respawned", R"(^map=1/1 \(expect 1/1\) )"},
      {"10_reenter_after_sink", R"(^map=21/\d+ wave=1 \(expect 1\) maps (\d+)->\1 \(expect same\) )"},
      {"12_disconnect", R"(^wave (\d+) -> \1 saved=\1 npc objects \d+ -> 0 )"},
  };
  for (const auto& [key, pattern] : expect)
    EXPECT_TRUE(std::regex_search(rows[key], std::regex(pattern))) << key << ": " << rows[key];

  // The chase: five rows, the wave closing in on the player, then a ring at the standoff.
  std::vector<double> distances;
  for (int t = 5; t <= 25; t += 5) {
    const auto d = rows.Numbers("3_chase_" + std::to_string(t) + "s", R"(^avg distance ([\d.]+) \(start ([\d.]+)\))");
    ASSERT_EQ(d.size(), 2u) << t;
    distances.push_back(d[0]);
  }
  EXPECT_LT(distances.back(), distances.front());
  const auto ring = rows.Numbers("3_ring", R"(standoff=([\d.]+) .* minToPlayer=([\d.]+) .* minBetweenNpcs=([\d.]+))");
  ASSERT_EQ(ring.size(), 3u) << rows["3_ring"];
  EXPECT_GT(ring[1], 3.5);
  EXPECT_GT(ring[2], 3);
  const auto fire = rows.Numbers("3_auto_fire", R"(^player hp (\d+) -> (\d+))");
  ASSERT_EQ(fire.size(), 2u);
  EXPECT_LT(fire[1], fire[0]);

  // The first wave's reward, at least what the table gives (kills pay on top).
  const auto reward = rows.Numbers("4_wave1_cleared", R"(^pearl \+(\d+) \(wave (\d+) .* gold \+(\d+) \(wave (\d+)\+npc\) )"
                                                      R"(powder \+(\d+) \(expect (\d+)\) pausedWave=2 \(expect 2\)$)");
  ASSERT_EQ(reward.size(), 6u) << rows["4_wave1_cleared"];
  EXPECT_GE(reward[0], reward[1]);
  EXPECT_GE(reward[2], reward[3]);
  EXPECT_EQ(reward[4], reward[5]);
  EXPECT_TRUE(std::regex_search(rows["4_wave2_spawned"], std::regex(R"(^wave=2 alive=([1-9]) \(expect 2/\1\)$)")))
      << rows["4_wave2_spawned"];

  // B plays its own layer of the same map and never observes A's ships.
  std::smatch m;
  const std::string iso = rows["5_isolation"];
  ASSERT_TRUE(std::regex_search(iso, m, std::regex(R"(^A=21/(\d+) B=21/(\d+) .* B sees A's npcs=False \(expect False\)$)")))
      << iso;
  EXPECT_NE(m[1].str(), m[2].str());

  // Each completion gives one of the green map's prizes for ten days.
  const auto ends = rows.Numbers("9_second_completion", R"(^hullEnd (\d+)->(\d+) dmgEnd (\d+)->(\d+) )");
  ASSERT_EQ(ends.size(), 4u) << rows["9_second_completion"];
  EXPECT_GT(ends[0] + ends[2], 0) << "the first completion's prize";
  EXPECT_TRUE(ends[1] - ends[0] == 864000 || ends[3] - ends[2] == 864000 ||
              (ends[0] == 0 && ends[1] > 0) || (ends[2] == 0 && ends[3] > 0))
      << rows["9_second_completion"];

  // The damage buffs of the three maps, as the table's prizes add up.
  const auto dmg = rows.Numbers("11_damage_formula", R"(^bonus%=([\d.]+) \(expect ([\d.]+)\) .* ratio ([\d.]+) )");
  ASSERT_EQ(dmg.size(), 3u) << rows["11_damage_formula"];
  EXPECT_EQ(dmg[0], dmg[1]);
  EXPECT_NEAR(dmg[2], 1 + dmg[1] / 100, 0.02);
}

TEST(BonusMapRuns, WithoutTheTableTheRunEndsWithAnErrorAfterItsMissingRow) {
  BonusMapRunWorld s("-bonusmaptest", [](engine::World& w) { InstalledTable<BonusMapDatabase>::Uninstall(w); });
  s.w.WaitForLogin(s.w.Connect("brixhuno:1"), 990000001);
  s.w.WaitForLogin(s.w.Connect("brixhuno:2"), 990000002);
  const RunReportRows rows = test::StepUntilReported(s.w, s.reports.path() / "bonusmap_server.csv", 60, kFrame);
  EXPECT_EQ(rows["0_db"], "MISSING");
  ASSERT_FALSE(rows.keys.empty());
  EXPECT_EQ(rows.keys.back(), "error");
  EXPECT_EQ(rows["error"], "no BonusMapDatabase");
  EXPECT_EQ(rows.values.count("done"), 0u);
}

TEST(BonusMapRuns, InterfaceRunStocksTheBotAndClearsItsFirstWave) {
  BonusMapRunWorld s("-bonusmapuiserver");
  auto& bot = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(bot, 990000001);
  const auto report = s.reports.path() / "bonusmapui_server.csv";
  s.w.StepSeconds(8, 0.05);
  ASSERT_NE(RunReportRows::Read(report)["given"].find("green maps="), std::string::npos);
  {
    // What the bonus-map window sends for its green map's enter button.
    engine::World::Scope scope(*bot.world);
    test::Part<PlayerItemInventoryOnline>(bot.localPlayer())->CmdUseItem("bonus_map_green");
  }
  const RunReportRows rows = test::StepUntilReported(s.w, report, 300);
  EXPECT_EQ(rows.keys, (std::vector<std::string>{"given", "wave_spawned", "wave1_killed", "done"}));
  EXPECT_TRUE(std::regex_search(rows["given"], std::regex(R"(^green maps=1 dmg%=[1-9][\d.]* hull=[1-9]\d*$)"))) << rows["given"];
  EXPECT_GT(std::stoi(rows["wave_spawned"]), 0);
  // The row is written in the frame of the kills; the run loop counts the cleared wave next.
  EXPECT_TRUE(std::regex_search(rows["wave1_killed"], std::regex("^wave now [12]$"))) << rows["wave1_killed"];
  s.w.StepSeconds(2, 0.05);
  engine::World::Scope scope(s.w.world());
  EXPECT_EQ(test::Part<PlayerBonusMapOnline>(s.w.ServerShipOf(bot))->pausedWave0.Value(), 2);
}

}  // namespace
}  // namespace tdw
