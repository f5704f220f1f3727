// The load-test harness's bot tokens and login delay: honoured only on a server started with
// "-loadtest".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"

namespace tdw {
namespace {

TEST(LoadTestMode, BotTokensNeedTheSwitchOnAServer) {
  struct Case {
    const char* token;
    std::optional<int> number;
  };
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
  engine::World plain(world(true, {"-batchmode"}));
  engine::World client(world(false, {"-loadtest", "-loginlatency", "3"}));
  int id = -1;
  {
    engine::World::Scope s(loadTest);
    EXPECT_TRUE(LoadTestMode::TryParseBotToken("brixhuno:7", id));
    EXPECT_EQ(id, 990000007);
    EXPECT_FALSE(LoadTestMode::TryParseBotToken("brixhuno:0", id));
    EXPECT_EQ(id, 0);
    EXPECT_FLOAT_EQ(LoadTestMode::LoginLatencySeconds(), 0.25f);
  }
  for (engine::World* w : {&plain, &client}) {
    engine::World::Scope s(*w);
    EXPECT_FALSE(LoadTestMode::TryParseBotToken("brixhuno:7", id));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(LoadTestMode::LoginLatencySeconds(), 0.0f);
  }
  EXPECT_EQ(LoadTestMode::ParseLatency("1.5"), 1.5f);
  EXPECT_EQ(LoadTestMode::ParseLatency("1,5"), 0.0f);
  EXPECT_EQ(LoadTestMode::ParseLatency("-2"), 0.0f);
  EXPECT_EQ(LoadTestMode::ParseLatency("nan"), 0.0f);
}

}  // namespace
}  // namespace tdw
