// The test bot as the client program runs it: a "-bot N" client world built through the module
// list against a "-loadtest" server on the real "Player" template, over the in-memory network
// with the fake clock.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/admin/AdminSystem.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/panels/bot/CrowdMoveProbe.h"
#include "game/panels/bot/FxProbeBot.h"
#include "game/panels/bot/IslandWarDirector.h"
#include "game/panels/bot/MoveObserveProbe.h"
#include "game/panels/bot/MoveTestProbe.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/LatencySimulation.h"
#include "game/bot/BotRig.h"

namespace tdw {
namespace {

using test::BotRig;
using Bot = LoadTestMode::Bot;

TEST(BotClient, ABotProcessOfAnyOtherNumberHasNoBot) {
  BotRig rig(false);
  for (const char* n : {"0", "-3", "x"}) {
    auto& w = rig.AddBot(n, {}, false);
    EXPECT_EQ(BotRig::BotOf(w), nullptr) << "-bot " << n;
  }
  auto& seven = rig.AddBot("7", {}, false);
  auto* bot = BotRig::BotOf(seven);
  ASSERT_NE(bot, nullptr);
  rig.Step();
  engine::Random expected(7919 * 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bot->rng.NextUInt(), expected.NextUInt()) << "seeded 7919 x N";
  EXPECT_EQ(seven.prefs().File().filename(), "preferences_bot_007.txt") << "each bot keeps its own preferences";
}

// Bot 7 logs in with its test token, keeps one run-log row a second and writes each connection
// event once, also across a server that stops and comes back.
TEST(BotClient, LogsInWritesItsFilesAndReconnectsOnce) {
  BotRig rig;
  auto& w = rig.AddBot("7", {"-simlatency", "150"});
  auto* bot = BotRig::BotOf(w);
  ASSERT_NE(bot, nullptr);
  rig.Step();
  const auto runLog = rig.out() / "bot_007.csv";
  const auto events = rig.out() / "bot_007_events.csv";
  // Both files open at start, byte-order mark and header, rows readable while the bot runs.
  EXPECT_EQ(BotRig::Read(runLog).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(BotRig::Lines(runLog).at(0), Bot::RunLogHeader);
  EXPECT_EQ(BotRig::Lines(events).at(0), Bot::EventLogHeader);
  EXPECT_EQ(BotRig::Read(events), std::string("\xEF\xBB\xBF") + std::string(Bot::EventLogHeader) + "\n");

  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayer(990000007) != nullptr; }, 60)) << "logs in as 990000007";
  auto* profile = rig.ServerPlayer(990000007)->GetComponent<PlayerShipProfileOnline>();
  ASSERT_TRUE(rig.StepUntil([&] { return profile->playerName.Value() == "Bot7"; }, 10));
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::Me(w) && BotRig::CountPrefix(BotRig::Lines(events), "first_rtt,") == 1; }, 30));
  rig.StepSeconds(5);

  net::NetworkManager* manager = nullptr;
  {
    engine::World::Scope s(w);
    manager = net::NetworkManager::Instance();
  }
  ASSERT_NE(manager, nullptr);
  auto* sim = dynamic_cast<net::LatencySimulation*>(manager->transport.get());
  ASSERT_NE(sim, nullptr) << "-simlatency wraps the transport";
  EXPECT_EQ(sim->wrapped(), rig.transport());
  EXPECT_DOUBLE_EQ(sim->settings().latencyMs, 150);
  EXPECT_DOUBLE_EQ(sim->settings().jitter, 0.05);

  auto rows = BotRig::Lines(runLog);
  const double seconds = w.time().unscaledTime - bot->t0;
  EXPECT_NEAR(static_cast<double>(rows.size() - 1), seconds, 1.5) << "one row a second";
  // The latest row: connected, on a map, a ship somewhere.
  const std::string& last = rows.back();
  EXPECT_NE(last.find(",1,"), std::string::npos) << last;
  std::vector<std::string> cols;
  std::stringstream ss(last);
  for (std::string c; std::getline(ss, c, ',');) cols.push_back(c);
  ASSERT_EQ(cols.size(), 11u) << last;
  EXPECT_EQ(cols[1], "1");
  EXPECT_NE(cols[4].find('-'), std::string::npos) << "map number-layer: " << last;
  EXPECT_EQ(BotRig::CountPrefix(BotRig::Lines(events), "connected,"), 1);

  // The server stops: one "disconnected" row; retries every 3 s only once 20 s of run time
  // have passed.
  rig.StopServer();
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::CountPrefix(BotRig::Lines(events), "disconnected,") == 1; }, 30));
  std::vector<double> calls{bot->connectCalledAt};
  for (int i = 0; i < static_cast<int>(30 / rig.dt); ++i) {
    rig.Step();
    if (bot->connectCalledAt != calls.back()) calls.push_back(bot->connectCalledAt);
  }
  ASSERT_GE(calls.size(), 4u) << "the bot tries again";
  EXPECT_GT(calls[1] - bot->t0, 20.0) << "not before 20 s of run time";
  for (size_t i = 2; i < calls.size(); ++i) EXPECT_GE(calls[i] - calls[i - 1], 3.0 - 1e-6) << "every 3 s";

  rig.StartServer();
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayer(990000007) != nullptr; }, 60)) << "the reconnect logs in";
  rig.StepSeconds(3);
  const auto lines = BotRig::Lines(events);
  EXPECT_EQ(BotRig::CountPrefix(lines, "connected,"), 1) << "no second connected row";
  EXPECT_EQ(BotRig::CountPrefix(lines, "disconnected,"), 1);
  EXPECT_EQ(BotRig::CountPrefix(lines, "first_rtt,"), 1);
  sim = dynamic_cast<net::LatencySimulation*>(manager->transport.get());
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->wrapped(), rig.transport()) << "wrapped once, also across the reconnect";
}

TEST(BotClient, AnUnknownBotNumberIsRefusedAndNoLatencyLeavesTheTransport) {
  BotRig rig;
  auto& big = rig.AddBot("10000");
  auto& zero = rig.AddBot("3", {"-simlatency", "0"});
  auto& negative = rig.AddBot("4", {"-simlatency", "-20"});
  rig.StepSeconds(15);
  EXPECT_EQ(rig.ServerPlayer(990010000), nullptr) << "the server takes test tokens of 1..9999 only";
  EXPECT_EQ(BotRig::Me(big) ? BotRig::Me(big)->Owner()->GetComponent<PlayerShipProfileOnline>()->accountId.Value() : 0, 0);
  for (auto* w : {&zero, &negative}) {
    engine::World::Scope s(*w);
    EXPECT_EQ(net::NetworkManager::Instance()->transport, rig.transport()) << w->name();
  }
  EXPECT_NE(rig.ServerPlayer(990000003), nullptr);
}

// One action after another on a logged-in bot: its draws come in the loop's order (the next
// action's time, the purchase chance, then the chase chance and the random move), so a seed
// repeats a run exactly.
TEST(BotClient, PlayLoopDrawsInItsOrder) {
  BotRig rig;
  auto& w = rig.AddBot("2");
  auto* bot = BotRig::BotOf(w);
  ASSERT_TRUE(rig.StepUntil([&] { return BotRig::Me(w) && rig.ServerPlayer(990000002); }, 60));
  rig.StepSeconds(3);
  engine::World::Scope s(w);
  auto* me = BotRig::Me(w);
  int buys = 0, moves = 0;
  for (int i = 0; i < 40; ++i) {
    engine::Random expected = bot->rng;
    const float now = 100.0f + 4.0f * static_cast<float>(i);
    bot->Act(*me, now);
    EXPECT_FLOAT_EQ(bot->nextAction, now + 1.5f + 2 * expected.Value()) << "first the next action's time";
    if (expected.Value() < 0.15f) {
      expected.NextUInt();  // the offer
      expected.NextUInt();  // 1 to 3 of it
      ++buys;
    } else {
      expected.NextUInt();  // the chase chance (no computer ship within 12 units here)
      expected.NextUInt();  // the angle
      expected.NextUInt();  // the distance
      ++moves;
    }
    ASSERT_EQ(bot->rng.NextUInt(), expected.NextUInt()) << "action " << i << ": a draw out of order";
  }
  EXPECT_GT(buys, 0);
  EXPECT_GT(moves, 0);
}

// "-probe": round trips only, with the jitter in the x column; never the game scene; ends after
// "-probeseconds".
TEST(BotClient, NetworkProbeWritesJitterRowsAndQuits) {
  BotRig rig;
  auto& w = rig.AddBot("11", {"-probe", "-probeseconds", "6"});
  bool quit = false;
  for (int i = 0; i < static_cast<int>(10 / rig.dt) && !quit; ++i) {
    rig.Step();
    EXPECT_NE(w.ActiveScene(), kGameSceneName) << "the probe never loads the game scene";
    quit = w.QuitRequested();
  }
  ASSERT_TRUE(quit) << "ends after -probeseconds";
  EXPECT_EQ(w.exitCode(), 0);
  EXPECT_EQ(w.targetFrameRate(), 240) << "the probe's own frame rate";
  const auto rows = BotRig::Lines(rig.out() / "bot_011.csv");
  ASSERT_GE(rows.size(), 6u);
  int connected = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> cols;
    std::stringstream ss(rows[i]);
    for (std::string c; std::getline(ss, c, ',');) cols.push_back(c);
    ASSERT_EQ(cols.size(), 11u) << rows[i];
    EXPECT_EQ(cols[4], "probe") << rows[i];
    EXPECT_NE(cols[5].find('.'), std::string::npos) << "the jitter, one decimal: " << rows[i];
    EXPECT_EQ(rows[i].substr(rows[i].size() - 10), ",0,0,0,0,0") << rows[i];
    connected += cols[1] == "1";
  }
  EXPECT_GT(connected, 0) << "the probe connects";
  EXPECT_EQ(BotRig::Lines(rig.out() / "bot_011_events.csv").size(), 1u) << "the event log gets no rows";
}

// The mode chain with a stand-in for the local player: one row per set of switches.
TEST(BotClient, ModeChainTakesTheFirstEntryOnceAndProbesEndTheFrame) {
  struct Case {
    std::vector<std::string> args;
    const char* director;                  // the film director added to the bot's object, if any
    bool runRows;                          // the run log gets rows
    const char* probe = "";                // the probe put on the player's object
    bool plays = false;                    // the play loop acts (sails, buys, attacks)
  };
  const std::vector<Case> cases = {
      // The first entry of the chain that the switches name is taken; a probe ends the frame.
      {{"-trophydemo", "-islandwar", "-clashdemo"}, "trophy", true},
      {{"-clashdemo", "-islandwar"}, "island", true},
      {{"-clashdemo", "-fxprobe"}, "clash", true},
      {{"-showcasedump", "-idletest"}, "showcase", true},
      {{"-levelruntest", "-clashdemo"}, "", true},
      {{"-crowdmove", "-moveobserve", "-trophydemo"}, "", false, "crowd"},
      {{"-moveobserve", "-movetest"}, "", false, "observe"},
      {{"-movetest", "-islandwar"}, "", false, "test"},
      {{"-fxprobe"}, "", true, "", true},
      // A run that drives the ship from the server: the bot's own play loop stays still.
      {{"-towerrepairtest"}, "", true},
      {{"-towerregentest"}, "", true},
      {{"-speedtest"}, "", true},
      {{"-skintest"}, "", true},
      {{"-castletest"}, "", true},
      {{"-pveiptest"}, "", true},
      {{"-dmgredtest"}, "", true},
      {{"-bpadmintest"}, "", true},
      {{"-bpfarmtest"}, "", true},
      {{"-bprewardtest"}, "", true},
      {{"-dmgsharetest"}, "", true},
      {{"-freedomtest"}, "", true},
      {{"-bonusmaptest"}, "", true},
      {{"-ammotaketest"}, "", true},
      {{"-marduktest"}, "", true},
  };
  BotRig rig(false);
  int n = 20;
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    auto& w = rig.AddBot(std::to_string(++n), c.args, false);
    auto* bot = BotRig::BotOf(w);
    ASSERT_NE(bot, nullptr);
    rig.Step();
    engine::World::Scope s(w);
    auto* me = w.CreateObject("me")->AddComponent<net::NetworkIdentity>();
    // The stand-in outlives the game scene that the login loads, as the player object does.
    w.DontDestroyOnLoad(me->Owner());
    const engine::Handle<net::NetworkIdentity> meKept(me);
    for (int i = 0; i < 90; ++i) {
      w.Step(rig.dt);
      bot->FrameStep(me, static_cast<float>(w.time().unscaledTime));
    }
    const std::string director = c.director;
    EXPECT_EQ(bot->GetComponent<TrophyDemoDirector>() != nullptr, director == "trophy") << label;
    EXPECT_EQ(bot->GetComponent<IslandWarDirector>() != nullptr, director == "island") << label;
    EXPECT_EQ(bot->GetComponent<ShowcaseDirector>() != nullptr, director == "showcase") << label;
    EXPECT_EQ(bot->GetComponent<ClashDemoDirector>() != nullptr, director == "clash") << label;
    const auto rows = BotRig::Lines(rig.out() / Bot::RunLogName(n));
    EXPECT_EQ(rows.size() > 1, c.runRows) << label << "run-log lines " << rows.size();
    const bool fx = std::find(c.args.begin(), c.args.end(), "-fxprobe") != c.args.end();
    EXPECT_EQ(bot->gameObject().GetComponent<FxProbeBot>() != nullptr, fx) << label;
    EXPECT_EQ(bot->nextAction > 0, c.plays) << label << "the play loop's next action " << bot->nextAction;
    const std::string probe = c.probe;
    if (probe.empty()) continue;
    ASSERT_TRUE(meKept.Alive()) << label;
    engine::GameObject& ship = *me->Owner();
    EXPECT_EQ(ship.GetComponents<CrowdMoveProbe>().size(), probe == "crowd" ? 1u : 0u) << label;
    EXPECT_EQ(ship.GetComponents<MoveObserveProbe>().size(), probe == "observe" ? 1u : 0u) << label;
    EXPECT_EQ(ship.GetComponents<MoveTestProbe>().size(), probe == "test" ? 1u : 0u) << label;
  }

  // "-topbarold" switches the top bar layout off in every frame that takes its entry.
  {
    auto& w = rig.AddBot("40", {"-topbardump", "-topbarold"}, false);
    auto* bot = BotRig::BotOf(w);
    rig.Step();
    engine::World::Scope s(w);
    auto* me = w.CreateObject("me")->AddComponent<net::NetworkIdentity>();
    bot->RunModeChain(me, 1);
    EXPECT_TRUE(bot->topBarStarted);
    TopBarLayout::SetDisabledForTest(false);
    bot->RunModeChain(me, 2);
    EXPECT_TRUE(TopBarLayout::DisabledForTest()) << "set again in a later frame";
    bot->RunModeChain(nullptr, 3);
  }
  // "-idletest" quits after "-idleseconds" with a clean exit.
  {
    auto& w = rig.AddBot("41", {"-idletest", "-idleseconds", "5"}, false);
    auto* bot = BotRig::BotOf(w);
    rig.Step();
    engine::World::Scope s(w);
    auto* me = w.CreateObject("me")->AddComponent<net::NetworkIdentity>();
    bot->RunModeChain(me, 10);
    bot->RunModeChain(me, 14.9f);
    EXPECT_FALSE(w.QuitRequested());
    bot->RunModeChain(me, 15.1f);
    EXPECT_TRUE(w.QuitRequested());
    EXPECT_EQ(w.exitCode(), 0);
  }
}

// "-popuplog": one row per damage number this client shows.
TEST(BotClient, PopupLogWritesARowPerDamageNumber) {
  BotRig rig(false);
  auto& w = rig.AddBot("8", {"-popuplog"}, false);
  auto* bot = BotRig::BotOf(w);
  rig.Step();
  engine::World::Scope s(w);
  bot->FrameStep(nullptr, 1);
  bot->FrameStep(nullptr, 2);
  ViewEvent<PopupShown>::Raise(w, {321});
  ViewEvent<PopupShown>::Raise(w, {7});
  const auto lines = BotRig::Lines(rig.out() / "bot_008_events.csv");
  ASSERT_EQ(BotRig::CountPrefix(lines, "popup,"), 2);
  EXPECT_EQ(lines[1], fmt::format("popup,{},321", BotRig::kStartUnix * 1000));
}

}  // namespace
}  // namespace tdw
