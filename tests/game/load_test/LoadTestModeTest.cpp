// The load-test harness's bot tokens and login delay: honoured only on a server started with
// "-loadtest".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/network/ClientBoot.h"
#include "net/EnetTransport.h"
#include "net/NetworkManager.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Parsing has two layers. BotNumber looks only at the text and gives a number or nothing, whatever
// world is running. TryParseBotToken also asks the current world whether it is a load-test server,
// then adds the number to the account base, so "brixhuno:7" becomes 990000007.
TEST(LoadTestMode, BotTokensNeedTheSwitchOnAServer) {
  struct Case {
    const char* token;
    std::optional<int> number;
  };
  // The rows pin both ends of the range, 1 and 9999, with 0 and 10000 just outside. Leading zeros
  // are accepted, so "0042" is 42. The prefix must match in case and start the token, and a number
  // too long for an int gives nothing instead of a wrapped value.
  const Case cases[] = {
      {"brixhuno:1", 1}, {"brixhuno:9999", 9999}, {"brixhuno:0042", 42},
      {"brixhuno:0", std::nullopt}, {"brixhuno:10000", std::nullopt}, {"brixhuno:x1", std::nullopt},
      {"brixhuno:", std::nullopt}, {"brixhuno:-5", std::nullopt}, {"brixhuno:99999999999999", std::nullopt},
      {"BRIXHUNO:5", std::nullopt}, {"xbrixhuno:5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadTestMode::BotNumber(c.token), c.number) << c.token;

  auto world = [](bool batch, std::vector<std::string> args) {
    engine::WorldOptions o;
    o.batchMode = batch;
    o.args = engine::CommandLine(std::move(args));
    return o;
  };
  engine::World loadTest(world(true, {"-batchmode", "-loadtest", "-loginlatency", "0.25"}));
  // The next two worlds each lack one half of the condition: this one is in batch mode without the
  // switch, the other has the switch without batch mode. A refusal can then be traced to the
  // missing half.
  engine::World plain(world(true, {"-batchmode"}));
  engine::World client(world(false, {"-loadtest", "-loginlatency", "3"}));
  int id = -1;
  {
    // The LoadTestMode functions take no world argument. They read whichever world the scope has
    // made current, so each group of checks needs its own scope.
    engine::World::Scope s(loadTest);
    EXPECT_TRUE(LoadTestMode::TryParseBotToken("brixhuno:7", id));
    EXPECT_EQ(id, 990000007);
    EXPECT_FALSE(LoadTestMode::TryParseBotToken("brixhuno:0", id));
    // A refused token overwrites the output: id still held 990000007 from the call above and must
    // drop to 0, so no earlier account number lingers.
    EXPECT_EQ(id, 0);
    EXPECT_FLOAT_EQ(LoadTestMode::LoginLatencySeconds(), 0.25f);
  }
  for (engine::World* w : {&plain, &client}) {
    engine::World::Scope s(*w);
    EXPECT_FALSE(LoadTestMode::TryParseBotToken("brixhuno:7", id));
    EXPECT_EQ(id, 0);
    // The client world was given a latency of 3 and must still report 0, because the delay depends
    // on the same condition as the tokens.
    EXPECT_EQ(LoadTestMode::LoginLatencySeconds(), 0.0f);
  }
  EXPECT_EQ(LoadTestMode::ParseLatency("1.5"), 1.5f);
  // The whole text has to be a number: "1,5" gives 0, not the 1 that stands before the comma.
  EXPECT_EQ(LoadTestMode::ParseLatency("1,5"), 0.0f);
  EXPECT_EQ(LoadTestMode::ParseLatency("-2"), 0.0f);
  EXPECT_EQ(LoadTestMode::ParseLatency("nan"), 0.0f);
}

TEST(LoadTestMode, SwitchesAreReadFromTheWorldsCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool batch;
    int botIndex;
    bool server;
    std::string trophyMode;
    std::optional<uint32_t> kcpMs;
  };
  // A missing or unreadable "-bot" value reads as 0, while "-2" comes through as -2, so IsBot
  // tests for more than zero. Switch names match in any case. StrArg returns the next argument
  // even if it is itself a switch, hence "-bot" as the trophy mode. The time-out has three
  // outcomes: nothing without the switch, 60000 without a usable number, otherwise the number
  // given.
  const Case cases[] = {
      {{"-bot"}, false, 0, false, "idle", std::nullopt},
      {{"-bot", "many"}, false, 0, false, "idle", std::nullopt},
      {{"-bot", "0"}, false, 0, false, "idle", std::nullopt},
      {{"-bot", "-2"}, false, -2, false, "idle", std::nullopt},
      {{"-bot", "3"}, false, 3, false, "idle", std::nullopt},
      {{"-batchmode", "-LOADTEST"}, true, 0, true, "idle", std::nullopt},
      {{"-loadtest"}, false, 0, false, "idle", std::nullopt},  // a client is no load-test server
      {{"-batchmode", "-loadtest", "-trophytest", "-bot", "2"}, true, 2, true, "-bot", std::nullopt},
      {{"-trophytest"}, false, 0, false, "idle", std::nullopt},
      {{"-kcptimeout"}, false, 0, false, "idle", 60000},
      {{"-kcptimeout", "90000"}, false, 0, false, "idle", 90000},
      {{"-kcptimeout", "soon"}, false, 0, false, "idle", 60000},
  };
  for (const auto& c : cases) {
    engine::WorldOptions o;
    o.batchMode = c.batch;
    o.args = engine::CommandLine(c.args);
    engine::World w(o);
    engine::World::Scope s(w);
    // Every row needs at least one argument, since front() on an empty vector is undefined.
    const std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(LoadTestMode::BotIndex(), c.botIndex) << label;
    EXPECT_EQ(LoadTestMode::IsBot(), c.botIndex > 0) << label;
    EXPECT_EQ(LoadTestMode::ServerEnabled(), c.server) << label;
    EXPECT_EQ(LoadTestMode::StrArg("-trophytest", "idle"), c.trophyMode) << label;
    EXPECT_EQ(LoadTestMode::KcpTimeoutMs(), c.kcpMs) << label;
  }
  EXPECT_EQ(LoadTestMode::BotAccountBase + 3, 990000003);

  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.args = engine::CommandLine({"-loadtestlog", "", "-inviteold", " 42 ", "-trophybot", "x"});
  engine::World w(o);
  engine::World::Scope s(w);
  // Checked before LogDir runs, so the folder found afterwards must come from that call and not
  // from building the world.
  ASSERT_FALSE(std::filesystem::exists(dir.path() / "loadtest"));
  EXPECT_EQ(LoadTestMode::LogDir(), dir.path() / "loadtest") << "an empty value takes the default folder";
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "loadtest")) << "created on first use";
  // Spaces around the number are tolerated. Text that is no number, like an absent switch, gives
  // the caller's default.
  EXPECT_EQ(LoadTestMode::IntArg("-inviteold", 1066), 42);
  EXPECT_EQ(LoadTestMode::IntArg("-trophybot", 1), 1);
  EXPECT_EQ(LoadTestMode::IntArg("-missing", 7), 7);
}

// A bot process is the client program with "-bot N": silent, never its own server, its UDP
// time-out lengthened for every scene's network manager.
TEST(LoadTestMode, BotProcessMutesSoundStartsNoServerAndKeepsTheLongTimeOut) {
  // SDL's dummy driver needs no sound device. It has to be set before the first client world
  // starts its audio, and it stays set for the rest of the process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto client = [](test::TempDir& dir, std::vector<std::string> args) {
    engine::WorldOptions o;
    o.noGraphics = true;
    o.persistentDataPath = dir.path();
    o.args = engine::CommandLine(std::move(args));
    auto w = std::make_unique<engine::World>(o);
    StartClient(*w);
    return w;
  };
  // A result of 0 covers a missing manager and a transport other than ENet as well as a time-out
  // of 0.
  auto timeoutOf = [](net::NetworkManager* m) {
    auto* enet = m ? dynamic_cast<net::EnetTransport*>(m->transport.get()) : nullptr;
    return enet ? enet->settings().timeoutMs : 0u;
  };
  {
    test::TempDir dir;
    auto w = client(dir, {"-bot", "3", "-kcptimeout", "90000"});
    engine::World::Scope s(*w);
    EXPECT_EQ(audio::AudioSystem::Of(*w).masterVolume(), 0.0f);
    EXPECT_TRUE(audio::AudioSystem::Of(*w).paused());
    auto* harness = w->Find(ServerLogger::ObjectName);
    ASSERT_NE(harness, nullptr);
    ASSERT_NE(harness->GetComponent<LoadTestMode::Bot>(), nullptr);
    EXPECT_EQ(harness->GetComponent<LoadTestMode::Bot>()->botIndex, 3);
    EXPECT_EQ(harness->GetComponent<ServerLogger>(), nullptr) << "a client runs no server logger";

    ASSERT_TRUE(w->LoadSceneImmediate(kLoginSceneName));
    auto* manager = net::NetworkManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->headlessStartMode, net::HeadlessStartMode::DoNothing);
    EXPECT_EQ(timeoutOf(manager), 90000u);
    // A later scene load sets both again, on whatever manager is there then.
    manager->headlessStartMode = net::HeadlessStartMode::AutoStartServer;
    manager->transport = nullptr;
    ASSERT_TRUE(w->LoadSceneImmediate(kLoginSceneName));
    // Fetched again because the scene load may have replaced the manager, leaving the earlier
    // pointer dangling.
    manager = net::NetworkManager::Instance();
    EXPECT_EQ(manager->headlessStartMode, net::HeadlessStartMode::DoNothing);
    EXPECT_EQ(timeoutOf(manager), 90000u);
    EXPECT_NE(w->Find(ServerLogger::ObjectName), nullptr) << "kept across scene loads";
  }
  {
    test::TempDir dir;
    auto w = client(dir, {"-bot", "1", "-kcptimeout"});
    engine::World::Scope s(*w);
    ASSERT_TRUE(w->LoadSceneImmediate(kLoginSceneName));
    EXPECT_EQ(timeoutOf(net::NetworkManager::Instance()), 60000u);
  }
  {
    test::TempDir dir;
    // Index 0 makes no bot, so the time-out on the same command line must have no effect either.
    auto w = client(dir, {"-bot", "0", "-kcptimeout", "90000"});
    engine::World::Scope s(*w);
    ASSERT_TRUE(w->LoadSceneImmediate(kLoginSceneName));
    EXPECT_EQ(w->Find(ServerLogger::ObjectName), nullptr);
    EXPECT_EQ(audio::AudioSystem::Of(*w).masterVolume(), 1.0f);
    EXPECT_EQ(timeoutOf(net::NetworkManager::Instance()), 0u) << "an ordinary client is left alone";
  }
  test::PlayerWorld plain;
  EXPECT_EQ(plain.world().Find(ServerLogger::ObjectName), nullptr) << "a server without -loadtest has no harness";
}

}  // namespace
}  // namespace tdw
