// The bot's rules without a world: the account file, the rows' value text and the run-log row.
#include <gtest/gtest.h>

#include "game/panels/bot/BotAccounts.h"
#include "game/panels/bot/BotRows.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "net/LatencySimulation.h"

namespace tdw {
namespace {

// Labelled fields may come in either order and any letter case, and spaces around a value go while
// those inside it stay, so "p a s s" survives. Without labels the first word is the name and the
// last the password: "user  middle \t last" gives user and last.
TEST(BotAccounts, LinesOfBothFormsAndTheBotsPick) {
  struct Case {
    const char* line;
    const char* name;  // nullptr: no account
    const char* password;
  };
  const Case cases[] = {
      {"Kullanici Adi: kaptan | Sifre: gizli1 | E-posta: a@b.c", "kaptan", "gizli1"},
      {"  kullanici adi:  deniz  |  SIFRE:  p a s s |x", "deniz", "p a s s"},
      {"Sifre: once | Kullanici Adi: sonra", "sonra", "once"},
      {"user\tpass", "user", "pass"},
      {"user  middle \t last", "user", "last"},
      {"lonely", nullptr, nullptr},
      {"   ", nullptr, nullptr},
      {"Kullanici Adi: | Sifre: x", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto a = ParseBotAccountLine(c.line);
    // A null name marks a line that must give no account; skipping on keeps the checks below from
    // reading an empty optional.
    if (!c.name) {
      EXPECT_FALSE(a.has_value()) << c.line;
      continue;
    }
    ASSERT_TRUE(a.has_value()) << c.line;
    EXPECT_EQ(a->name, c.name) << c.line;
    EXPECT_EQ(a->password, c.password) << c.line;
  }
  // Single words and blank lines are not counted when bot N takes its line.
  const std::string file = "first one\r\n\nsingle\n  \nKullanici Adi: second | Sifre: two\nthird\t3\n";
  // Of the six lines, the blank ones and "single" drop out, so bot 2 takes the fifth line. A wrong
  // count ends the test before the picks below are dereferenced.
  ASSERT_EQ(ParseBotAccounts(file).size(), 3u);
  EXPECT_EQ(BotAccountFor(file, 1)->name, "first");
  EXPECT_EQ(BotAccountFor(file, 2)->name, "second");
  EXPECT_EQ(BotAccountFor(file, 3)->password, "3");
  // Bots count from 1; a number past the last account, or 0, gets none and does not wrap round to
  // another bot's.
  EXPECT_FALSE(BotAccountFor(file, 4).has_value());
  EXPECT_FALSE(BotAccountFor(file, 0).has_value());
}

// A comma inside a value would start a new column, so it becomes a semicolon. A line feed becomes
// a space only when the flag asks for it.
TEST(BotRows, ValueTextIsInvariantAndKeepsItsColumn) {
  struct Case {
    ReportValue value;
    bool lineFeeds;
    const char* text;
  };
  const Case cases[] = {
      {ReportValue("a,b,c"), false, "a;b;c"},
      {ReportValue(), false, ""},
      {ReportValue(std::nullopt), false, ""},
      {ReportValue(true), false, "True"},
      {ReportValue(false), false, "False"},
      {ReportValue(1.5), false, "1.5"},
      {ReportValue(-0.25f), false, "-0.25"},
      {ReportValue(1234567), false, "1234567"},
      {ReportValue(std::optional<int>(7)), false, "7"},
      {ReportValue("line\nnext, and"), true, "line next; and"},
      {ReportValue("line\nkept"), false, "line\nkept"},
  };
  for (const auto& c : cases) EXPECT_EQ(BotRows::ValueText(c.value, c.lineFeeds), c.text) << c.text;
}

TEST(BotRows, RunLogRowsOfAFixedStateAndBeforeThePlayerExists) {
  fmt::memory_buffer out;
  LoadTestMode::Bot::RunRow r;
  r.seconds = 12.6;
  r.connected = true;
  r.rttMs = 33.333;
  r.fps = 59.7;
  r.map = "3-1";
  r.position = {10.26f, -4.04f};
  r.attacking = true;
  r.npcsVisible = 2;
  // As a double 5.55 lies just below its decimal value, so one decimal prints 5.5, not 5.6.
  r.nearestNpc = 5.55;
  r.equippedCannons = 6;
  LoadTestMode::Bot::FormatRunRow(out, r);
  EXPECT_EQ(fmt::to_string(out), "13,1,33.3,60,3-1,10.3,-4.0,1,2,5.5,6");
  // The same buffer is passed again and must hold this row alone, so formatting replaces the
  // earlier text. With no NPC distance set the column reads -1.0, distinct from a distance of 0.
  LoadTestMode::Bot::FormatRunRow(out, LoadTestMode::Bot::RunRow{.seconds = 1, .fps = 60});
  EXPECT_EQ(fmt::to_string(out), "1,0,0.0,60,,0.0,0.0,0,0,-1.0,0");
  // Numbers are padded to three digits but longer ones are not cut.
  EXPECT_EQ(LoadTestMode::Bot::RunLogName(7), "bot_007.csv");
  EXPECT_EQ(LoadTestMode::Bot::EventLogName(1234), "bot_1234_events.csv");
}

TEST(LatencySimulation, DelayStaysWithinTheJitterOfTheLatency) {
  net::LatencySettings s;
  s.latencyMs = 150;
  s.jitter = 0.05;
  double lo = 1e9, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const double d = net::LatencyDelaySeconds(s, i * 0.01);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  // For 150 ms and 0.05 the delay must stay within 142.5 to 157.5 ms; 1e-9 allows for rounding.
  EXPECT_GE(lo, 0.150 * 0.95 - 1e-9);
  EXPECT_LE(hi, 0.150 * 1.05 + 1e-9);
  // The samples must spread over more than 7.5 ms, half the permitted band, so a constant delay
  // fails.
  EXPECT_GT(hi - lo, 0.150 * 0.05) << "the delay wanders";
  s.jitter = 0;
  EXPECT_DOUBLE_EQ(net::LatencyDelaySeconds(s, 3.7), 0.150);
}

}  // namespace
}  // namespace tdw
