// Rules of the token login that need no world: names, argument checks, test-bot tokens.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "game/player/LoginRules.h"

namespace tdw {
namespace {

TEST(LoginRules, CleanNameTrimsCutsAndDefaults) {
  EXPECT_EQ(login::CleanName(""), "Player");
  EXPECT_EQ(login::CleanName("   \t"), "Player");
  EXPECT_EQ(login::CleanName("  Anne Bonny  "), "Anne Bonny");
  EXPECT_EQ(login::CleanName("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(login::CleanName("ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"), "ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ");
  // The applied login name also passes the player-name rules.
  EXPECT_EQ(login::LoginName("  Anne  Bonny "), "Anne Bonny");
  EXPECT_EQ(login::LoginName("[ADMIN]Blackbeard"), "Player");
  EXPECT_EQ(login::LoginName("a<b>c"), "Player");
  EXPECT_EQ(login::LoginName("ab"), "Player");
  EXPECT_EQ(login::LoginName(""), "Player");
}

TEST(LoginRules, ArgumentsAreBoundedAndTokensCannotCarryHeaderText) {
  EXPECT_FALSE(login::ArgumentProblem("Captain", "abcDEF123-_.~+/="));
  EXPECT_FALSE(login::ArgumentProblem("Captain", ""));
  EXPECT_FALSE(login::ArgumentProblem("Captain", "  tok  "));
  EXPECT_EQ(*login::ArgumentProblem(std::string(300, 'a'), "t"), login::reason::kNameTooLong);
  EXPECT_EQ(*login::ArgumentProblem("C", std::string(100 * 1024, 'a')), login::reason::kTokenTooLong);
  for (const char* bad : {"tok\r\nX-Evil: 1", "to k", "tok\x01", "tök"})
    EXPECT_EQ(login::ArgumentProblem("C", bad).value_or(""), login::reason::kTokenMalformed) << bad;
}

TEST(LoginRules, LoopbackAddresses) {
  for (const char* a : {"127.0.0.1", "127.4.5.6", "::1", "::ffff:127.0.0.1", "localhost", "memory#3"})
    EXPECT_TRUE(login::IsLoopbackAddress(a)) << a;
  for (const char* a : {"", "10.0.0.1", "192.168.1.127", "::2", "fe80::1", "128.0.0.1"})
    EXPECT_FALSE(login::IsLoopbackAddress(a)) << a;
}

TEST(LoginRules, FingerprintsAreShortAndDoNotContainTheSecret) {
  std::string fp = login::Fingerprint("secret-token-value");
  EXPECT_EQ(fp.size(), 9u);
  EXPECT_EQ(fp[0], '#');
  EXPECT_EQ(fp, login::Fingerprint("secret-token-value"));
  EXPECT_NE(fp, login::Fingerprint("secret-token-valuf"));
}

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
