/*
 * Checks how audit lines are parsed, filtered, queried and summed up. The parse and filter tests
 * work on a bare Entry, while the rest run on the AuditTest fixture, which gives them the
 * AuditDir() folder. Those tests either record events through Log or write JSONL daily files by
 * hand, then ask ServerAuditLog for them. The hand-written audit-2026-05-06.jsonl is the fixture's
 * current day, so a query over one day reads just that file.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/common/ServerAuditLog.h"
#include "support/AuditFixture.h"

using namespace tdw;
using tdw::test::AuditTest;
using tdw::test::WriteText;
using Entry = ServerAuditLog::Entry;
using Filter = ServerAuditLog::Filter;

namespace {

// Builds one money event as a JSON line. The currency goes into both the kind and data.cur, so the
// two agree. The name is inserted without JSON escaping, so it must hold no quotes or backslashes.
// The doubled braces are how fmt writes a literal brace.
std::string MoneyLine(int64_t id, int64_t t, int acc, const char* name, const char* cur, int64_t delta, const char* src) {
  return fmt::format(
      R"({{"id":{},"t":{},"kind":"money.{}","sev":0,"acc":{},"name":"{}","actor":null,"msg":"m","cat":"money","data":{{"cur":"{}","delta":{},"bal":0,"src":"{}","via":"X.y"}}}})",
      id, t, cur, acc, name, cur, delta, src);
}

TEST(AuditParse, TolerantReaderOfTheLogsOwnLines) {
  Entry e;
  ASSERT_TRUE(ServerAuditLog::TryParseLine(
      R"( {"id":3,"t":5,"kind":"money.gold","sev":9,"acc":7,"name":"Çağrı \"K\" \u00e7","data":{"cur":"gold","delta":-50}} )", e));
  EXPECT_EQ(e.id, 3);
  EXPECT_EQ(e.severity, AuditSeverity::Alert) << "severity limited to 0..3";
  EXPECT_EQ(e.category, "money") << "no cat key: from the kind";
  EXPECT_EQ(e.unit, "gold");
  EXPECT_EQ(e.delta, -50);
  EXPECT_EQ(e.playerName, "Çağrı \"K\" ç");

  // Reuses the entry filled above, so the null name also shows that a parse clears what an earlier
  // one left. The unknown "extra" value has to be skipped whole, including the brace inside its
  // string. An empty cat falls back to the kind just as a missing one does, and with no cur the
  // unit comes from data.type.
  ASSERT_TRUE(ServerAuditLog::TryParseLine(
      R"({"id":1,"extra":[{"a":[1,2,{"b":"}"}]},3],"kind":"item.gain","name":null,"cat":"","data":{"type":"ammo","delta":4}})", e));
  EXPECT_FALSE(e.playerName.has_value());
  EXPECT_EQ(e.category, "items");
  EXPECT_EQ(e.unit, "ammo");
  EXPECT_EQ(e.delta, 4);

  // In order: empty, blank, not an object, an unterminated string, an unknown escape, a missing
  // comma and a missing closing brace.
  for (const char* bad : {"", "   ", "[1]", R"({"id":1,"kind":"a.b","msg":"cut off)", R"({"id":1,"kind":"x\q"})",
                          R"({"id":1 "kind":"x"})", R"({"id":1,"kind":"x")"})
    EXPECT_FALSE(ServerAuditLog::TryParseLine(bad, e)) << bad;
}

TEST(AuditParse, FilterTestsInOrder) {
  Entry e;
  e.kind = "money.gold";
  e.severity = AuditSeverity::Notice;
  e.accountId = 5;
  e.playerName = "Deniz";
  e.actor = "staff:KAPTAN";
  e.category = "money";
  e.unit = "gold";
  e.delta = -10;
  e.unixMs = 1000;
  struct Case {
    Filter f;
    bool pass;
  };
  // Starts from a default Filter, which passes everything here, and changes one field, so a
  // failing case points at a single condition.
  auto with = [](auto fn) {
    Filter f;
    fn(f);
    return f;
  };
  // Account 0 means any account. beforeMs is exclusive: an event at 1000 fails 1000 and passes
  // 1001. Category must match exactly, case included, while kind and name match a part in any
  // case. The name is looked for in the actor as well, which is why "kaptan" finds "staff:KAPTAN".
  const Case cases[] = {
      {Filter{}, true},
      {with([](Filter& f) { f.minSeverity = AuditSeverity::Warn; }), false},
      {with([](Filter& f) { f.accountId = 6; }), false},
      {with([](Filter& f) { f.accountId = 0; }), true},
      {with([](Filter& f) { f.beforeMs = 1000; }), false},
      {with([](Filter& f) { f.beforeMs = 1001; }), true},
      {with([](Filter& f) { f.category = "Money"; }), false},
      {with([](Filter& f) { f.kind = "GOLD"; }), true},
      {with([](Filter& f) { f.unit = "pearl"; }), false},
      {with([](Filter& f) { f.direction = 1; }), false},
      {with([](Filter& f) { f.direction = -1; }), true},
      {with([](Filter& f) { f.name = "kaptan"; }), true},
      {with([](Filter& f) { f.name = "deniz"; }), true},
      {with([](Filter& f) { f.name = "zzz"; }), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].f.Matches(e), cases[i].pass) << "case " << i;
  // A zero delta is not a gain, so direction 1 rejects it.
  e.delta = 0;
  EXPECT_FALSE(with([](Filter& f) { f.direction = 1; }).Matches(e));
}

TEST_F(AuditTest, RingQueriesLimitsAndOrder) {
  // Ids run from 1 to 600. An odd i gives an even id, so accounts 8 and 7 take turns and have 300
  // events each.
  for (int i = 0; i < 600; ++i) ServerAuditLog::Log("a.b", AuditSeverity::Info, i % 2 ? 7 : 8, "", "x");
  // The limit is raised to at least 1 and cut to at most 500.
  EXPECT_EQ(ServerAuditLog::Latest(0).size(), 1u);
  EXPECT_EQ(ServerAuditLog::Latest(900).size(), 500u);
  EXPECT_EQ(ServerAuditLog::Latest(3)[0].id, 600) << "newest first";
  // The id is an exclusive lower bound, so polling with the last id seen returns nothing twice.
  EXPECT_TRUE(ServerAuditLog::Since(600, 10).empty());
  // Since returns the oldest first, the reverse of Latest, so a small limit continues from where
  // the caller stopped.
  auto oldest = ServerAuditLog::Since(0, 2);
  ASSERT_EQ(oldest.size(), 2u);
  EXPECT_EQ(oldest[0].id, 1);
  EXPECT_EQ(oldest[1].id, 2);
  auto polled = ServerAuditLog::Since(595, 10, AuditSeverity::Info, "", 7);
  ASSERT_EQ(polled.size(), 3u);  // even ids belong to account 7
  EXPECT_EQ(polled[0].id, 596);
  for (const auto& e : polled) EXPECT_EQ(e.accountId, 7);
  // Here a limit of 0 gives the maximum of 200 and not 1 as in Latest; 600 is cut to the same 200.
  EXPECT_EQ(ServerAuditLog::ForAccount(7, 0).size(), 200u);
  EXPECT_EQ(ServerAuditLog::ForAccount(7, 600).size(), 200u);
  EXPECT_EQ(ServerAuditLog::ForAccount(7, 5).size(), 5u);
}

TEST_F(AuditTest, SearchReadsAtMost31DaysNewestFirst) {
  // One line per day for 40 days back, today included; day 3 has no file.
  for (int d = 0; d < 40; ++d) {
    if (d == 3) continue;
    auto day = std::chrono::system_clock::time_point{std::chrono::seconds(tdw::test::kNoonUnix)} - std::chrono::days(d);
    // The delta encodes the day: d days back gives -d - 1. Account 5 has one line in each file,
    // and its times fall as d grows.
    WriteText(AuditDir() / ServerAuditLog::DailyFileName(day),
              MoneyLine(1, 1000 * (100 - d), 5, "p", "gold", -d - 1, "market") + "\n" +
                  MoneyLine(2, 1000 * (100 - d) + 1, 6, "q", "pearl", 3, "quest") + "\n");
  }
  // 45 days are cut to 31, d = 0 to 30, and the missing day 3 leaves 30 files.
  EXPECT_EQ(ServerAuditLog::FilesForDays(45).size(), 30u);
  ServerAuditLog::ScanInfo info;
  Filter f;
  f.accountId = 5;
  auto found = ServerAuditLog::SearchDisk(f, 45, 1000, info);
  EXPECT_FALSE(info.busy);
  EXPECT_FALSE(info.truncated);
  EXPECT_EQ(info.filesRead, 30);
  ASSERT_EQ(found.size(), 30u);
  EXPECT_EQ(found[0].delta, -1) << "today first";
  // Index 3 would be day 3, but with no file there it is day 4, whose delta is -5.
  EXPECT_EQ(found[3].delta, -5) << "day 3 skipped";
  for (size_t i = 1; i < found.size(); ++i) EXPECT_LT(found[i].unixMs, found[i - 1].unixMs);

  // Within one file the newest matches are kept, newest first.
  WriteText(AuditDir() / "audit-2026-05-06.jsonl", MoneyLine(1, 10, 5, "p", "gold", -1, "a") + "\n" +
                                                       MoneyLine(2, 20, 5, "p", "gold", -2, "b") + "\n" +
                                                       "garbage line\n" + MoneyLine(3, 30, 5, "p", "gold", -3, "c") + "\n");
  ServerAuditLog::ScanInfo info2;
  // Three lines match and the limit is 2, so the oldest, id 1, is dropped. The garbage line
  // doesn't end the scan.
  auto two = ServerAuditLog::SearchDisk(f, 1, 2, info2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].id, 3);
  EXPECT_EQ(two[1].id, 2);

  Filter byUnit;
  byUnit.unit = "pearl";
  byUnit.category = "money";
  ServerAuditLog::ScanInfo info3;
  // Today's file was replaced above by one without pearls, so of the two days searched only
  // yesterday's has a match.
  auto pearls = ServerAuditLog::SearchDisk(byUnit, 2, 100, info3);
  ASSERT_EQ(pearls.size(), 1u);
  EXPECT_EQ(pearls[0].accountId, 6);
}

TEST_F(AuditTest, SearchSeesEventsRecordedJustBefore) {
  ServerAuditLog::Log("player.login", AuditSeverity::Info, 9, "Yeni", "giriş");
  ServerAuditLog::ScanInfo info;
  Filter f;
  f.kind = "login";
  // No flush is asked for between the Log call and this search, so the search itself must take in
  // events still on their way to the file.
  auto found = ServerAuditLog::SearchDisk(f, 1, 10, info);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].playerName, "Yeni");
}

TEST_F(AuditTest, EconomySummary) {
  std::string text;
  // Account 5's first line has an empty name; its row must take "Deniz" from the later one.
  text += MoneyLine(1, 100, 5, "", "gold", -1500, "market") + "\n";
  text += MoneyLine(2, 200, 5, "Deniz", "gold", 400, "quest") + "\n";
  text += MoneyLine(3, 300, 6, "Kara", "gold", -9000, "auction_bid") + "\n";
  text += MoneyLine(4, 400, 6, "Kara", "coin", -5, "market") + "\n";
  text += MoneyLine(5, 500, 7, "Mavi", "crystal", -100000, "market") + "\n";
  text += MoneyLine(6, 600, 7, "Mavi", "bp", 30, "pvp_kill") + "\n";
  text += R"({"id":7,"kind":"player.login","acc":5})" "\n";
  WriteText(AuditDir() / "audit-2026-05-06.jsonl", text);

  ServerAuditLog::ScanInfo info;
  // A row limit of 0 must not empty the result: all three rows come back.
  auto j = nlohmann::json::parse(ServerAuditLog::EconomySummaryJson(1, "gold", 0, "", 0, info));
  EXPECT_EQ(j["accounts"], 3) << "crystal is not summarised, the bp event makes account 7's row";
  ASSERT_EQ(j["rows"].size(), 3u);
  EXPECT_EQ(j["rows"][0]["acc"], 6);
  EXPECT_EQ(j["rows"][1]["acc"], 5);
  EXPECT_EQ(j["rows"][1]["name"], "Deniz");
  EXPECT_EQ(j["rows"][1]["count"], 2);
  EXPECT_EQ(j["rows"][1]["last"], 200);
  EXPECT_EQ(j["rows"][1]["spent"]["gold"], 1500);
  EXPECT_EQ(j["rows"][1]["earned"]["gold"], 400);
  // Only the spending is listed, so the 400 gold earned from quests is absent.
  EXPECT_EQ(j["rows"][1]["top"], nlohmann::json::parse(R"([{"src":"market","amount":1500}])"));
  EXPECT_EQ(j["sinks"]["gold"][0], nlohmann::json::parse(R"({"src":"auction_bid","amount":9000})"));
  EXPECT_EQ(j["faucets"]["bp"][0]["src"], "pvp_kill");
  std::vector<std::string> keys;
  // nlohmann::json sorts object keys, so the order in the text can only be checked through
  // ordered_json.
  auto ordered = nlohmann::ordered_json::parse(ServerAuditLog::EconomySummaryJson(1, "gold", 0, "", 0, info));
  for (auto& [k, v] : ordered.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"accounts", "rows", "faucets", "sinks"}));

  // An unknown sort currency sorts by coin.
  auto byCrystal = nlohmann::json::parse(ServerAuditLog::EconomySummaryJson(1, "crystal", 0, "", 100, info));
  EXPECT_EQ(byCrystal["rows"][0]["acc"], 6);
  // By gold, account 6's top source would be auction_bid; market shows that its 5 coin were used.
  EXPECT_EQ(byCrystal["rows"][0]["top"][0]["src"], "market");
  auto byBp = nlohmann::json::parse(ServerAuditLog::EconomySummaryJson(1, "bp", 0, "", 100, info));
  EXPECT_EQ(byBp["rows"][0]["acc"], 7);
  EXPECT_EQ(byBp["rows"][0]["top"][0]["src"], "pvp_kill");
  auto one = nlohmann::json::parse(ServerAuditLog::EconomySummaryJson(1, "gold", 5, "", 100, info));
  EXPECT_EQ(one["accounts"], 1);
  // The name filter matches a part in any case, so "KAR" finds only Kara.
  auto named = nlohmann::json::parse(ServerAuditLog::EconomySummaryJson(1, "gold", 0, "KAR", 100, info));
  EXPECT_EQ(named["accounts"], 1);
}

TEST_F(AuditTest, KillCountsFromPvpEvents) {
  std::string text;
  auto kill = [](int id, int64_t t, int acc, const char* name) {
    return fmt::format(R"({{"id":{},"t":{},"kind":"pvp.kill","sev":0,"acc":{},"name":"{}","cat":"combat"}})", id, t, acc,
                       name) +
           "\n";
  };
  // The first non-empty name is kept, so "Later" doesn't replace "Deniz". The kill at 5000 lies
  // past the bound of 1000 and isn't counted.
  text += kill(1, 100, 5, "") + kill(2, 200, 5, "Deniz") + kill(3, 300, 5, "Later") + kill(4, 5000, 5, "late");
  // Neither line counts: one has no account, and the other's kind only begins with pvp.kill.
  text += kill(5, 100, 0, "nobody") + R"({"id":6,"t":1,"kind":"pvp.kill.assist","acc":5})" "\n";
  WriteText(AuditDir() / "audit-2026-05-06.jsonl", text);
  auto counts = ServerAuditLog::CountPlayerKills(1, 1000);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[5].count, 3);
  EXPECT_EQ(counts[5].name, "Deniz");
}

}  // namespace
