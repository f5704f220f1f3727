// The console's routes on synthetic jobs: the bokor ledger wrapped for the page, paths compared
// exactly, request keys found whatever their letter case, the event stream and its filter, the
// action route's refusals, the clash settings and the one-at-a-time audit file scans.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/admin_console/AdminConsoleServer.h"
#include "game/combat/ClashEventSettings.h"
#include "game/items/BokorUsageLedger.h"
#include "game/common/AtomicFileUtility.h"
#include "support/AuditFixture.h"

namespace tdw {
namespace {

using Job = AdminConsoleServer::Job;

// Jobs are built by hand and passed straight to AdminConsoleServer::Handle, so these tests see the
// route's status and JSON with no socket and no token check in between. Record writes to the audit
// log that the event routes read back.
class AdminConsoleRoutes : public test::AuditTest {
 protected:
  // This body runs before the AuditTest destructor, so writes still pending are flushed while the
  // base fixture exists.
  ~AdminConsoleRoutes() override { AtomicFileUtility::FlushPendingWrites(5000); }
  // Handle fills status and responseJson in the job it is given; the job is then returned whole so
  // that a test can check both. The method is passed on in the letter case the test chose.
  static Job Run(std::string method, std::string path, AdminConsoleServer::Params query = {},
                 AdminConsoleServer::Params form = {}) {
    Job job;
    job.method = std::move(method);
    job.path = std::move(path);
    job.query = std::move(query);
    job.form = std::move(form);
    AdminConsoleServer::Handle(job);
    return job;
  }
  // A job left without a response parses to JSON null instead of throwing here; a later at() on
  // that null then throws and fails the test.
  static nlohmann::json Answer(const Job& job) { return nlohmann::json::parse(job.responseJson.value_or("null")); }
  // The ids of the events of a "/api/events" answer, in its order.
  static std::vector<int64_t> Ids(const Job& job) {
    std::vector<int64_t> ids;
    const nlohmann::json answer = Answer(job);
    for (const auto& e : answer.at("events")) ids.push_back(e.at("id").get<int64_t>());
    return ids;
  }
  // Records `count` events of `kind`; their ids in order.
  std::vector<int64_t> Record(const char* kind, int count) {
    std::vector<int64_t> ids;
    for (int i = 0; i < count; ++i) {
      // The new event's id is read back as the newest one in the log, so nothing else may log
      // between these two calls.
      ServerAuditLog::Log(kind, AuditSeverity::Info, 5, "Deniz", "m" + std::to_string(i), "system");
      ids.push_back(ServerAuditLog::Latest(1).at(0).id);
    }
    return ids;
  }
};

TEST_F(AdminConsoleRoutes, BokorWrapsTheLedger) {
  // The ledger must still be empty here: the exact text pins total 0 and an empty rows array
  // rather than null or a missing key.
  Job empty = Run("GET", "/api/bokor");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.responseJson, R"({"ok":true,"bokor":{"total":0,"rows":[]}})");

  // The name holds a quote, a newline and a byte that is not valid UTF-8. Any of them copied raw
  // into the answer would make the parse below throw.
  BokorUsageLedger::Record(7, "Kara \"Sakal\"\n\xff", 30);
  BokorUsageLedger::Record(8, "Deniz", 10);
  Job job = Run("post", "/api/bokor");  // any method letter case
  EXPECT_EQ(job.status, 200);
  ASSERT_TRUE(job.responseJson.has_value());
  // ordered_json keeps the keys as they were sent. Plain json sorts them, which would put "bokor"
  // before "ok" and make the first-key check meaningless.
  const auto answer = nlohmann::ordered_json::parse(*job.responseJson);
  EXPECT_EQ(answer.begin().key(), "ok");
  EXPECT_EQ(answer.at("ok"), true);
  EXPECT_EQ(answer.at("bokor"), nlohmann::ordered_json::parse(BokorUsageLedger::Json()));
  EXPECT_EQ(answer.at("bokor").at("total"), 40);
  // The first row is the entry of 30 out of a total of 40, and 30 / 40 gives 75 percent.
  EXPECT_EQ(answer.at("bokor").at("rows").at(0).at("chance"), 75);
}

TEST_F(AdminConsoleRoutes, UnknownPathsGet404) {
  // These are near misses of a real route: a trailing slash, upper case, a query still attached to
  // the path, a bare prefix and an empty path. Each must match nothing.
  for (const char* path : {"/api/bokor/", "/API/BOKOR", "/api/bokor?x=1", "/api/", ""}) {
    SCOPED_TRACE(path);
    Job job = Run("GET", path);
    EXPECT_EQ(job.status, 404);
    EXPECT_EQ(job.responseJson, R"({"ok":false,"error":"Bilinmeyen uç."})");
  }
}

TEST_F(AdminConsoleRoutes, RequestKeysIgnoreLetterCase) {
  AdminConsoleServer::Params query;
  // Both spellings land on one entry and the later value wins, so with "limit" the map holds two
  // keys.
  query["Acc"] = "9";
  query["ACC"] = "12";  // the same key
  query["limit"] = "5";
  EXPECT_EQ(query.size(), 2u);
  EXPECT_EQ(query.at("acc"), "12");
  EXPECT_EQ(query.count("LIMIT"), 1u);
  // Only letter case is ignored; a prefix of a key is still a different key.
  EXPECT_EQ(query.count("lim"), 0u);
}

TEST_F(AdminConsoleRoutes, EventsStartWithTheNewestAndPollingWithSinceMissesNone) {
  // The three newer events of another kind would take up places in the newest five if the limit
  // were applied before the kind filter. "tick" matches as a part of "test.tick".
  const std::vector<int64_t> ticks = Record("test.tick", 30);
  Record("test.other", 3);
  const Job first = Run("GET", "/api/events", {{"kind", "tick"}, {"limit", "5"}});
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(Ids(first), std::vector<int64_t>(ticks.end() - 5, ticks.end())) << "the newest five, oldest first";

  // More than the limit arrive between two polls: polling on from the last id sees each once.
  const std::vector<int64_t> later = Record("test.tick", 12);
  std::vector<int64_t> seen;
  // With "since" the answer must start at the oldest event after that id, not at the newest.
  // Twelve events at a limit of 5 come as 5, 5, 2 and then an empty answer that ends the loop;
  // taking the newest five first would skip the seven before them.
  for (int64_t since = ticks.back();;) {
    const Job poll = Run("GET", "/api/events", {{"kind", "tick"}, {"limit", "5"}, {"since", std::to_string(since)}});
    const std::vector<int64_t> got = Ids(poll);
    if (got.empty()) break;
    seen.insert(seen.end(), got.begin(), got.end());
    since = got.back();
  }
  EXPECT_EQ(seen, later);
}

TEST_F(AdminConsoleRoutes, LimitsAreClampedNeverRefused) {
  // There must be more events than the upper bound of 500, or the counts below would show how many
  // exist instead of the limit applied.
  Record("test.many", 600);
  struct Case {
    const char* limit;
    size_t got;
  };
  // Numbers are pulled into 1 to 500, while text that is no number, or an empty value, falls back
  // to 200.
  for (const Case& c : std::vector<Case>{{"0", 1}, {"-4", 1}, {"3", 3}, {"501", 500}, {"99999", 500}, {"abc", 200}, {"", 200}}) {
    SCOPED_TRACE(c.limit);
    const Job job = Run("GET", "/api/events", {{"limit", c.limit}});
    EXPECT_EQ(job.status, 200);
    EXPECT_EQ(Ids(job).size(), c.got);
  }
}

TEST_F(AdminConsoleRoutes, TheFilterKeepsOnlyAllowedCategoriesAndUnitsExactly) {
  struct Case {
    const char* key;
    const char* value;
    std::string category, unit;
  };
  // A value that is not on the allowed list, or differs in letter case, leaves the field empty,
  // which means no filtering rather than an error.
  for (const Case& c : std::vector<Case>{{"cat", "money", "money", ""},
                                         {"cat", "Money", "", ""},
                                         {"cat", "SECURITY", "", ""},
                                         {"cat", "cash", "", ""},
                                         {"unit", "gold", "", "gold"},
                                         {"unit", "Gold", "", ""},
                                         {"unit", "bp", "", ""}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    const ServerAuditLog::Filter f = AdminConsoleServer::BuildFilter({{c.key, c.value}});
    EXPECT_EQ(f.category, c.category);
    EXPECT_EQ(f.unit, c.unit);
  }
  // Out-of-range values are brought to the nearest usable one: severity 9 becomes Alert, direction
  // -20 becomes -1, negative account and time become 0. The kind is cut to 48 characters and the
  // name loses its outer spaces.
  const ServerAuditLog::Filter f = AdminConsoleServer::BuildFilter(
      {{"sev", "9"}, {"acc", "-3"}, {"dir", "-20"}, {"before", "-1"}, {"kind", std::string(60, 'k')}, {"name", "  Deniz  "}});
  EXPECT_EQ(f.minSeverity, AuditSeverity::Alert);
  EXPECT_EQ(f.accountId, 0);
  EXPECT_EQ(f.direction, -1);
  EXPECT_EQ(f.beforeMs, 0);
  EXPECT_EQ(f.kind, std::string(48, 'k'));
  EXPECT_EQ(f.name, "Deniz");

  // A category in other letter case filters nothing on the route either.
  Record("test.a", 2);
  ServerAuditLog::Log("money.gold", AuditSeverity::Info, 5, "Deniz", "m", "system");
  // All three events come back because "Money" is dropped as a filter; the exact "money" leaves
  // one.
  EXPECT_EQ(Ids(Run("GET", "/api/events", {{"cat", "Money"}})).size(), 3u);
  EXPECT_EQ(Ids(Run("GET", "/api/events", {{"cat", "money"}})).size(), 1u);
}

TEST_F(AdminConsoleRoutes, TheActionRouteRefusesBadMethodsAndOpsAndAnswersFailedActions) {
  // The op is a valid one, so the 405 shows that the method alone is enough for a refusal.
  const Job get = Run("GET", "/api/action", {}, {{"op", "heal"}, {"acc", "5"}});
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.responseJson, R"({"ok":false,"error":"POST gerekli."})");
  // Lower-case "post" passes the method check, but ops are compared exactly, so these get as far
  // as the op check and fail there with 400.
  for (const char* op : {"Heal", "HEAL", "", "drop_tables"}) {
    SCOPED_TRACE(op);
    const Job job = Run("post", "/api/action", {}, {{"op", op}, {"acc", "5"}});
    EXPECT_EQ(job.status, 400);
    EXPECT_EQ(job.responseJson, R"({"ok":false,"error":"Bilinmeyen işlem."})");
  }
  // A well-formed request whose action cannot be carried out is still 200; the failure is told by
  // "ok" and the two messages.
  const Job failed = Run("POST", "/api/action", {}, {{"op", "give_currency"}, {"acc", "5"}, {"currency", "gold"}, {"amount", "10"}});
  EXPECT_EQ(failed.status, 200);
  EXPECT_EQ(failed.responseJson,
            R"({"ok":false,"message":"Oyuncu çevrimiçi değil. Para işlemleri sadece çevrimiçi oyuncuya uygulanır.",)"
            R"("messageEn":"Player is not online. Currency actions only apply to online players."})");
}

TEST_F(AdminConsoleRoutes, ClashBonusesParseAsTypedAndASaveStopsAtItsFirstBadPair) {
  using C = ClashEventSettings;
  auto bonus = [&](const char* bp, const char* count) {
    return Run("POST", "/api/clash", {}, {{"op", "bonus"}, {"bp", bp}, {"swordBp", "50"}, {"swordDmg", "1,25"}, {"swordCount", count}});
  };
  struct Case {
    const char* bp;
    const char* count;
    float bpAfter;
    int swords;
  };
  // A leading x or %, outer spaces and a decimal comma are accepted. Counts round half to even:
  // 2.5 gives 2 and 3.5 gives 4.
  for (const Case& c : std::vector<Case>{{"x1.5", "2.5", 1.5f, 2}, {"%20", "3.5", 20, 4}, {" 7,5 ", "1", 7.5f, 1}}) {
    SCOPED_TRACE(c.bp);
    const Job job = bonus(c.bp, c.count);
    EXPECT_EQ(job.status, 200);
    EXPECT_EQ(Answer(job).at("ok"), true);
    EXPECT_FLOAT_EQ(C::BpBonusPercent(), c.bpAfter);
    EXPECT_EQ(C::SwordCount(), c.swords);
    EXPECT_FLOAT_EQ(C::SwordDamageMultiplier(), 1.25f);
  }
  const auto bonuses = log().Latest(1, nullptr);
  EXPECT_EQ(bonuses.at(0).kind, "clash.bonus");
  EXPECT_EQ(bonuses.at(0).message.value_or(""), "Clash Event bonusları: BP +%7.5, kılıç BP +%50, kılıç hasar x1.25, kılıç sayısı 1");

  // A percent sign is accepted in front but not behind. The count of 2 is valid, yet it stays at
  // 1, so no value is set until all have parsed.
  const Job refused = bonus("20%", "2");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.responseJson, R"({"ok":false,"error":"Geçersiz bonus değeri."})");
  EXPECT_FLOAT_EQ(C::BpBonusPercent(), 7.5f) << "the whole request refused";
  EXPECT_EQ(C::SwordCount(), 1);

  // The pairs are applied in the order the form sent them (a repeated key keeps its first place
  // with its last value); the first bad value names itself and stops the save, what came before
  // it stays set, what comes after is untouched, and no "clash.mult" is written.
  const int64_t events = ServerAuditLog::TotalEvents();
  AdminConsoleServer::Params form;
  // P_CHAIN is the same key as p_chain, so the order is chain with 2, ball with "iki", ice with 3.
  // Chain is set, ball stops the save and ice is never reached.
  AdminConsoleServer::ParseUrlEncoded("op=save&p_chain=9&n_ball=iki&n_ice=3&P_CHAIN=2", form);
  const Job bad = Run("POST", "/api/clash", {}, form);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.responseJson, R"({"ok":false,"error":"Geçersiz çarpan (ball (NPC)): iki"})");
  EXPECT_FLOAT_EQ(C::GetStoredMultiplier("chain", ClashTarget::Player), 2) << "received before the bad pair";
  EXPECT_FLOAT_EQ(C::GetStoredMultiplier("ball", ClashTarget::Npc), 1);
  EXPECT_FLOAT_EQ(C::GetStoredMultiplier("ice", ClashTarget::Npc), 1) << "after the bad pair";
  EXPECT_EQ(ServerAuditLog::TotalEvents(), events) << "no \"clash.mult\"";

  // The audit message follows the form's order, ball before chain. Ice is sent the 1 it already
  // has and is not listed, and "other", lacking the n_ or p_ prefix, is ignored.
  const Job saved = Run("POST", "/api/clash", {}, {{"op", "save"}, {"n_ball", "x2"}, {"p_chain", "1,5"}, {"n_ice", "1"}, {"other", "9"}});
  EXPECT_EQ(saved.status, 200);
  EXPECT_FLOAT_EQ(C::GetStoredMultiplier("ball", ClashTarget::Npc), 2);
  EXPECT_FLOAT_EQ(C::GetStoredMultiplier("chain", ClashTarget::Player), 1.5f);
  const auto mult = log().Latest(1, nullptr).at(0);
  EXPECT_EQ(mult.kind, "clash.mult");
  EXPECT_EQ(mult.severity, AuditSeverity::Notice);
  EXPECT_EQ(mult.message.value_or(""), "Clash Event çarpanları değişti: ball (NPC) x2, chain (oyuncu) x1.5");
  EXPECT_EQ(Answer(saved).at("clash"), nlohmann::json::parse(C::Json()));

  // The ops below are picked from the current state so that each would flip it if obeyed;
  // otherwise an unchanged flag would prove nothing.
  const bool enabled = C::Enabled();
  EXPECT_EQ(Run("POST", "/api/clash", {}, {{"op", enabled ? "OFF" : "ON"}}).status, 400);
  EXPECT_EQ(Run("GET", "/api/clash", {}, {{"op", enabled ? "off" : "on"}}).status, 200);
  EXPECT_EQ(C::Enabled(), enabled) << "neither an op in other letter case nor a GET changes anything";
  EXPECT_EQ(Run("POST", "/api/clash", {}, {{"op", enabled ? "off" : "on"}}).status, 200);
  EXPECT_NE(C::Enabled(), enabled);
  EXPECT_EQ(log().Latest(1, nullptr).at(0).message.value_or(""),
            std::string("Clash Event ") + (enabled ? "DURDURULDU" : "BAŞLATILDI") + " (yönetim konsolu).");
}

TEST_F(AdminConsoleRoutes, OneAuditFileScanAtATime) {
  // Yesterday's day file is a pipe: the first scan waits in it until the test writes a line.
  std::filesystem::create_directories(AuditDir());
  const std::filesystem::path pipe = DayFile("2026-05-05");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  log().Flush();
  // The launch policy forces a separate thread; a deferred call would not start until get(). Two
  // days are asked for so that the scan reaches yesterday's file.
  auto first = std::async(std::launch::async, [this] { return AdminConsoleServer::HistoryJson(log(), {{"days", "2"}}); });
  int writer = -1;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       writer < 0 && std::chrono::steady_clock::now() < end; std::this_thread::yield())
    writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // succeeds once the scan has the pipe open
  ASSERT_GE(writer, 0);

  // Both kinds of scan share one slot: while the first is held, either is answered as busy at once
  // instead of waiting.
  EXPECT_EQ(AdminConsoleServer::HistoryJson(log(), {}), AdminConsoleServer::BusyJson);
  EXPECT_EQ(AdminConsoleServer::EconomyJson(log(), {}), AdminConsoleServer::BusyJson);

  // The timestamp falls on 2026-05-05 at noon UTC, the day the pipe stands for.
  const std::string line =
      R"({"id":1,"t":1777982400000,"kind":"money.gold","sev":0,"acc":5,"name":"Deniz","actor":"system","msg":"m","cat":"money"})"
      "\n";
  // The close that follows matters as much as the line: the reader sees the end of the file only
  // when the last writer is gone, and until then first.get() would wait.
  ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ::close(writer);
  const auto answer = nlohmann::json::parse(first.get());
  EXPECT_EQ(answer.at("ok"), true);
  EXPECT_EQ(answer.at("events").size(), 1u);
  EXPECT_EQ(answer.at("scan").at("files"), 1);
  EXPECT_EQ(answer.at("scan").at("truncated"), false);
}

}  // namespace
}  // namespace tdw
