// The rules of player kills as tables: pair keys, the game day, shares, the refusal table and
// the counter files' lines.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "game/combat/PvpKillRules.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using namespace PvpKillRules;

// Checks the pure functions of PvpKillRules, with no server or world: inputs go in as literals and
// the results are compared row by row. The account keys and day numbers tested first are the ones
// that the counter lines at the end store and filter by. The kill table takes its daily check as a
// callback, so the test can see whether it was asked as well as what was decided. Utc takes only
// literals of the form "yyyy-MM-dd HH:mm", since it uses the parsed value without testing it.
std::chrono::system_clock::time_point Utc(const char* text) { return *util::ParseExactUtc(text, "yyyy-MM-dd HH:mm"); }

TEST(PvpRules, PairKeys) {
  // The first account fills the upper 32 bits and the second the lower: 5 * 4294967296 + 7.
  EXPECT_EQ(FarmGuardDirectionalKey(5, 7), 21474836487LL);
  EXPECT_NE(FarmGuardDirectionalKey(7, 5), FarmGuardDirectionalKey(5, 7)) << "a direction of its own";
  EXPECT_EQ(FarmGuardPairKey(5, 7), FarmGuardPairKey(7, 5));
  EXPECT_EQ(FarmGuardPairKey(7, 5), 21474836487LL) << "the smaller account in the upper half";
  // The lower account is taken as unsigned: a large id does not spill into the upper half.
  EXPECT_EQ(FarmGuardDirectionalKey(1, -1), (int64_t{1} << 32) | 0xFFFFFFFFLL);
}

// A day runs from one restart time to the next, not from midnight: 739967 begins on the 18th at
// 09:00 and still holds on the 19th at 08:59. The 00:15 rows show that the minutes count too, as
// 00:10 belongs to the day before.
TEST(PvpRules, TheGameDayChangesAtTheRestartTime) {
  struct Case {
    const char* utc;
    int hour, minute, day;
  };
  const Case cases[] = {
      {"2026-12-18 09:00", 9, 0, 739967}, {"2026-12-19 08:59", 9, 0, 739967}, {"2026-12-19 09:00", 9, 0, 739968},
      {"2026-12-18 08:59", 9, 0, 739966}, {"2026-12-18 09:01", 9, 0, 739967}, {"2026-12-18 00:10", 0, 15, 739966},
      {"2026-12-18 00:20", 0, 15, 739967},
  };
  for (const Case& c : cases) EXPECT_EQ(GameDay(Utc(c.utc), c.hour, c.minute), c.day) << c.utc;
}

// 20 points are split and fractions go up: 20 / 3 gives 7 each, so three sharers receive 21
// together.
TEST(PvpRules, SharesOfAKill) {
  const int expected[] = {20, 10, 7, 5, 4};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(KillShare(n), expected[n - 1]) << n << " sharers";
}

// The order is guild, IP, group, missing profile, then the daily limit. The server's daily check
// also counts the kill when asked, so a kill settled by an earlier rule must not reach it. A
// missing profile is paid without asking, even where the limit would refuse.
TEST(PvpRules, TheKillTableFirstMatchWins) {
  struct Case {
    KillFacts facts;
    bool dailyAllows;
    KillPay pay;
    const char* reason;  // empty: paid
    const char* text;
    AuditSeverity severity;
    bool dailyAsked;
  };
  const Case cases[] = {
      {{.sameGuild = true, .sameIp = true, .sameGroup = true}, true, KillPay::Refused, "same_guild", "aynı filo",
       AuditSeverity::Notice, false},
      {{.sameIp = true, .sameGroup = true}, true, KillPay::Refused, "same_ip", "aynı IP adresi", AuditSeverity::Alert,
       false},
      {{.sameGroup = true}, true, KillPay::Refused, "same_group", "aynı grup", AuditSeverity::Notice, false},
      {{.sameGuild = true, .profileMissing = true}, true, KillPay::Refused, "same_guild", "aynı filo",
       AuditSeverity::Notice, false},
      {{.profileMissing = true}, false, KillPay::PaidUncounted, "", "", AuditSeverity::Info, false},
      {{}, false, KillPay::Refused, "daily_pair_limit", "bu oyuncu bugün 3 kezden fazla batırıldı",
       AuditSeverity::Notice, true},
      {{}, true, KillPay::Paid, "", "", AuditSeverity::Info, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    bool asked = false;
    const KillVerdict v = DecideKill(c.facts, [&] {
      asked = true;
      return c.dailyAllows;
    });
    EXPECT_EQ(v.pay, c.pay) << "case " << i;
    EXPECT_EQ(asked, c.dailyAsked) << "case " << i;
    if (*c.reason) {
      // Asserted rather than expected, because the lines below read through the refusal.
      ASSERT_TRUE(v.refusal) << "case " << i;
      EXPECT_EQ(v.refusal->reason, c.reason) << "case " << i;
      EXPECT_EQ(v.refusal->text, c.text) << "case " << i;
      EXPECT_EQ(v.refusal->severity, c.severity) << "case " << i;
    } else {
      EXPECT_FALSE(v.refusal) << "case " << i;
    }
  }
}

// An account of 0 is printed as 0 in the data, while an absent account becomes "?" in the label.
TEST(PvpRules, TheRefusedKillsTexts) {
  EXPECT_EQ(BlockedData(7, "same_group"), R"({"victimAcc":7,"reason":"same_group"})");
  EXPECT_EQ(BlockedData(0, "same_guild"), R"({"victimAcc":0,"reason":"same_guild"})");
  EXPECT_EQ(VictimLabel("Mira", 7), "Mira · 7");
  EXPECT_EQ(VictimLabel("", std::nullopt), " · ?");
  EXPECT_EQ(BlockedMessage("Mira · 7", SameGroupRefusal()), "+0 BP · Mira · 7 · aynı grup");
}

// A line is key, day and count with exactly one space between them. Bad lines and those of another
// day are dropped one by one, so the good lines around them survive. Without the wide flag a count
// must fit 32 bits, which 5000000000 does not.
TEST(PvpRules, CounterFileLines) {
  const int today = 739967;
  struct Case {
    const char* text;
    bool wide;
    std::vector<std::pair<int64_t, int64_t>> kept;
  };
  const Case cases[] = {
      {"21474836487 739967 2\n", false, {{21474836487LL, 2}}},
      {"21474836487 739967 2", false, {{21474836487LL, 2}}},
      {"21474836487 739967 2 9\n", false, {}},
      {"21474836487 739967\n", false, {}},
      {"21474836487  739967 2\n", false, {}},
      {"x 739967 2\n1 739967 y\n1 7399x7 2\n", false, {}},
      {"21474836487 739966 2\n", false, {}},
      {"", false, {}},
      {"5 739967 5000000000\n", false, {}},
      {"5 739967 5000000000\n", true, {{5, 5000000000LL}}},
      {"1 739967 1\r\nbad\n2 739967 3\n", false, {{1, 1}, {2, 3}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    DailyTable t;
    ParseCounterText(cases[i].text, today, cases[i].wide, t);
    ASSERT_EQ(t.size(), cases[i].kept.size()) << "case " << i;
    for (auto [key, count] : cases[i].kept) {
      // Tested before the lookup below, since indexing a map would add the missing key with an
      // empty count.
      ASSERT_TRUE(t.contains(key)) << "case " << i;
      EXPECT_EQ(t[key].count, count) << "case " << i;
      EXPECT_EQ(t[key].day, today);
    }
  }
  // Key 9 carries yesterday's day, so it is left out of the text and the table read back holds one
  // entry.
  DailyTable t{{21474836487LL, {today, 2}}, {9, {today - 1, 4}}};
  EXPECT_EQ(FormatCounterText(t, today, 24), "21474836487 739967 2\n") << "only today's entries";
  DailyTable back;
  ParseCounterText(FormatCounterText(t, today, 24), today, false, back);
  EXPECT_EQ(back.size(), 1u);
}

}  // namespace
}  // namespace tdw
