// The "-utcstart" switch on the real binaries: a malformed moment stops the start; a given one
// is where the server's world clock stands once it runs, going on at real pace, and the website
// stand-in judges its tokens' lifetimes on it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include "botclient/ServerProcess.h"
#include "e2e/E2eRig.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(ServerWorldClock, AMalformedStartMomentStopsTheStart) {
  test::TempDir dir;
  // Each value stands after "-utcstart"; none is a whole number of seconds in range. A value
  // starting with a dash is the next switch, so the moment is missing.
  const std::vector<std::vector<std::string>> cases{
      {}, {"-5"}, {""}, {"abc"}, {"12x"}, {"1.5"}, {"+5"}, {"0x10"}, {"4102444800"}, {"253402300799"}, {"99999999999999999999"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    std::vector<std::string> args{"-batchmode", "-port", std::to_string(port), "-datadir",
                                  (dir / ("bad" + std::to_string(i))).string(), "-utcstart"};
    args.insert(args.end(), cases[i].begin(), cases[i].end());
    test::ChildProcess bad(TDW_BINARY, args);
    ASSERT_TRUE(bad.Started());
    const std::string shown = cases[i].empty() ? "(none)" : "\"" + cases[i][0] + "\"";
    const std::string said = bad.ReadUntil("-utcstart needs a moment in unix seconds", 60s);
    EXPECT_NE(said.find("-utcstart needs a moment in unix seconds"), std::string::npos) << "value " << shown << "\n" << said;
    EXPECT_EQ(bad.Wait(60s), 2) << "value " << shown << "\n" << bad.Output();
  }
}

TEST(ServerWorldClock, TheWorldsClockStartsAtTheGivenMomentAndRunsOn) {
  test::TempDir dir;
  const std::filesystem::path data = dir / "server";
  bot::ServerProcess server;
  server.KeepLogIn((dir / "server.log").string());
  const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  const int64_t moment = e2e::kWorldStartUnix;
  const Clock::time_point launched = Clock::now();
  ASSERT_TRUE(server.Start(TDW_BINARY, port, data.string(), {"-restartutc", "off", "-utcstart", std::to_string(moment)}));
  while (!server.listening() && server.Pump() && SecondsSince(launched) < e2e::kStartWaitSeconds)
    std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(server.listening()) << server.Tail();

  // The console (on a port of its own choosing) answers the world's clock in "/api/live".
  std::string consolePort, token;
  while (SecondsSince(launched) < e2e::kStartWaitSeconds && server.Pump()) {
    consolePort = FirstLine(data / "admin_console_port.txt");
    token = FirstLine(data / "admin_console_token.txt");
    if (!consolePort.empty() && token.size() == 43) break;
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(consolePort.empty()) << "no console port file" << server.Tail();
  ASSERT_EQ(token.size(), 43u) << "the console's token file" << server.Tail();
  httplib::Client console("127.0.0.1", std::stoi(consolePort));
  console.set_read_timeout(30, 0);
  const httplib::Headers withToken{{"X-Console-Token", token}};
  // The world's clock in unix milliseconds, and the real time around the read.
  struct Read {
    int64_t utcMs;
    Clock::time_point asked, answered;
  };
  auto read = [&]() -> std::optional<Read> {
    const Clock::time_point asked = Clock::now();
    const auto live = console.Get("/api/live", withToken);
    const Clock::time_point answered = Clock::now();
    if (!live || live->status != 200) return std::nullopt;
    const auto body = nlohmann::json::parse(live->body, nullptr, false);
    if (!body.is_object() || !body.contains("live") || !body["live"].contains("t")) return std::nullopt;
    return Read{body["live"]["t"].get<int64_t>(), asked, answered};
  };
  const auto first = read();
  ASSERT_TRUE(first) << "the console does not answer its clock" << server.Tail();
  // Set to the moment before the first frame, then on at real pace: at most the real time
  // since the launch past the moment.
  const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  EXPECT_GE(first->utcMs, moment * 1000);
  EXPECT_LE(first->utcMs, moment * 1000 + ms(first->answered - launched)) << server.Tail();

  // The clock runs on: read until it has moved a second and a half; it moved as far as the
  // real time between the reads, give or take the reads' own time.
  std::optional<Read> later;
  while (SecondsSince(first->answered) < 120) {
    later = read();
    if (later && later->utcMs - first->utcMs >= 1500) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(later && later->utcMs - first->utcMs >= 1500) << "the world's clock does not run on" << server.Tail();
  const int64_t moved = later->utcMs - first->utcMs;
  EXPECT_LE(moved, ms(later->answered - first->asked) + 5);
  EXPECT_GE(moved, ms(later->asked - first->answered) - 5);
  EXPECT_TRUE(e2e::StopWithinBound(server));
}

// A token made at a moment lasts the site's 30 days from it on the site's clock: a stand-in on
// the same accounts 29 days later still takes it, one 31 days later no longer does. A moment
// that is no number stops the stand-in's start.
TEST(WebsiteWorldClock, TokensLastTheirDaysFromTheStartMoment) {
  test::TempDir dir;
  const std::string data = (dir / "devsite").string();
  {
    test::ChildProcess bad(TDW_DEVSITE_BINARY, {"-port", "0", "-datadir", data, "-utcstart", "12x"});
    ASSERT_TRUE(bad.Started());
    const std::string said = bad.ReadUntil("-utcstart needs a moment in unix seconds", 30s);
    EXPECT_NE(said.find("-utcstart needs a moment in unix seconds"), std::string::npos) << said;
    EXPECT_EQ(bad.Wait(30s), 2) << bad.Output();
  }
  constexpr int64_t kDay = 86400;
  std::string token;
  // Starts the stand-in at `moment`, answers /api/me for the token (registering the account
  // first when there is no token yet) and stops it cleanly; the status, or -1 without an answer.
  auto meAt = [&](int64_t moment) -> int {
    test::ChildProcess site(TDW_DEVSITE_BINARY, {"-port", "0", "-datadir", data, "-utcstart", std::to_string(moment)});
    if (!site.Started()) return -1;
    const std::string out = site.ReadUntil("dinleniyor", 30s);
    std::smatch url;
    if (!std::regex_search(out, url, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) {
      ADD_FAILURE() << "website: no address in its output:\n" << out;
      return -1;
    }
    httplib::Client web("127.0.0.1", std::stoi(url[1]));
    web.set_read_timeout(30, 0);
    if (token.empty()) {
      const auto reg = web.Post(
          "/api/register",
          nlohmann::json{{"email", "saat@example.test"}, {"username", "saatci"}, {"password", "deniz-saat-42"}}.dump(),
          "application/json");
      const auto body = reg ? nlohmann::json::parse(reg->body, nullptr, false) : nlohmann::json();
      if (body.is_object() && body.contains("token") && body["token"].is_string()) token = body["token"].get<std::string>();
      EXPECT_FALSE(token.empty()) << "register: " << (reg ? reg->body : std::string("no answer"));
    }
    const auto me = web.Get("/api/me", httplib::Headers{{"Authorization", "Bearer " + token}});
    site.Signal(SIGTERM);
    EXPECT_EQ(site.Wait(30s), 0) << "website: not a clean stop\n" << site.Output();
    return me ? me->status : -1;
  };
  const int64_t moment = e2e::kWorldStartUnix;
  EXPECT_EQ(meAt(moment), 200);
  EXPECT_EQ(meAt(moment + 29 * kDay), 200) << "the token's 30 days have not passed";
  EXPECT_EQ(meAt(moment + 31 * kDay), 401) << "the token's 30 days have passed";
}

}  // namespace
}  // namespace tdw
