/*
 * Follows audit events from recording to disk. An event gets an id, a category taken from its kind
 * and texts cut to their limits; it enters a ring of the latest 20000 and waits as a JSON line.
 * Waiting lines are handed over after 64 events or a second, and Flush brings them into the file
 * of the UTC day. The static calls reach the log of the world in scope, the same object that log()
 * and For(w) give. Time comes from the world's clock, which the tests set and advance, so the
 * limits are checked without sleeping.
 */
#include "game/common/ServerAuditLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own heap, which the program's allocations go to.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "support/AuditFixture.h"

using namespace tdw;
using namespace std::chrono_literals;
using tdw::test::AuditTest;
namespace fs = std::filesystem;

namespace {

TEST(AuditFormat, Categories) {
  // The part before the dot isn't enough: console.start is system but console.lockout is security.
  // Matching respects case, so "Money.gold" lands in other, as does an empty kind.
  const std::pair<const char*, const char*> cases[] = {
      {"", "other"},           {"money.gold", "money"},      {"item.gain", "items"},
      {"staff.ban", "staff"},  {"admin.grant", "staff"},     {"guild.create", "guild"},
      {"pvp.kill", "combat"},  {"combat.hit", "combat"},     {"server.start", "system"},
      {"console.start", "system"}, {"player.login", "player"}, {"console.lockout", "security"},
      {"login.rejected", "security"}, {"save.rollback_blocked", "security"}, {"bot.suspect", "security"},
      {"chat.throttled", "security"}, {"clash.toggle", "other"}, {"Money.gold", "other"},
  };
  for (auto [kind, cat] : cases) EXPECT_EQ(ServerAuditLog::CategoryOf(kind), cat) << kind;
}

TEST(AuditFormat, JsonStringsStayValidWhateverTheText) {
  EXPECT_EQ(ServerAuditLog::JsonString("a\"b\nc\u2028d/é\\"), R"("a\"b\nc\u2028d/é\\")");
  EXPECT_EQ(ServerAuditLog::JsonString(std::string("\b\t\f\r\x01\x1f", 6)), R"("\b\t\f\r\u0001\u001f")");
  EXPECT_EQ(ServerAuditLog::JsonString("\u2029"), R"("\u2029")");
  // Broken UTF-8 from a client becomes replacement characters.
  const std::string broken = ServerAuditLog::JsonString("x\xff\xc3(\xed\xa0\x80y");
  EXPECT_TRUE(nlohmann::json::accept(broken)) << broken;
  // Replacement goes by broken piece: 0xFF gives one, 0xC3 without its second byte gives one and
  // the "(" after it survives, and the encoded surrogate ED A0 80 gives three.
  EXPECT_EQ(nlohmann::json::parse(broken).get<std::string>(), "x\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFDy");
}

TEST(AuditFormat, CutsCountUtf16UnitsAndNeverSplitACharacter) {
  EXPECT_EQ(ServerAuditLog::Sanitize("abcdef", 4), "abcd");
  // Each of these letters is two bytes but one UTF-16 unit, so three of them fit a limit of 3.
  EXPECT_EQ(ServerAuditLog::Sanitize("çğış", 3), "çğı");
  EXPECT_EQ(ServerAuditLog::Sanitize("a🚢b", 2), "a") << "the ship takes two units";
  EXPECT_EQ(ServerAuditLog::Sanitize("a🚢b", 3), "a🚢");
  // Texts that fit in bytes are kept whole, broken bytes included.
  EXPECT_EQ(ServerAuditLog::Sanitize("abcd", 4), "abcd");
  EXPECT_EQ(ServerAuditLog::Sanitize("çğ", 4), "çğ");
  // Four bytes exceed the limit of 3, but the two units don't, so nothing is cut.
  EXPECT_EQ(ServerAuditLog::Sanitize("çğ", 3), "çğ");
  // Five bytes, but three units when the broken byte counts as one. Sanitize doesn't repair it;
  // JsonString does that when the line is written.
  EXPECT_EQ(ServerAuditLog::Sanitize("ç\xffğ", 3), "ç\xffğ");
  // The limit is an upper bound: a third unit would be half of the second ship, so the result
  // stops at two.
  EXPECT_EQ(ServerAuditLog::Sanitize("🚢🚢", 3), "🚢");
  EXPECT_EQ(ServerAuditLog::DailyFileName(std::chrono::system_clock::time_point{std::chrono::seconds(tdw::test::kNoonUnix)}),
            "audit-2026-05-06.jsonl");
}

TEST_F(AuditTest, LineLayoutAndNullFields) {
  ServerAuditLog::Signal("server.start", 0, "", "Sunucu başlatıldı.", AuditSeverity::Notice);
  // A missing name or actor is written as null, unlike the empty name above, which stays "".
  // Missing data leaves out the whole "data" key.
  ServerAuditLog::Log("player.login", AuditSeverity::Info, 42, std::nullopt, "giriş", std::nullopt,
                      R"({"ip":"1.2.3.4"})");
  ServerAuditLog::Log("x.y", AuditSeverity::Info, 1, "n", "m", std::nullopt, "not json {");
  ServerAuditLog::Flush();
  auto lines = Lines(DayFile("2026-05-06"));
  ASSERT_EQ(lines.size(), 3u);
  // "t" is in milliseconds and "sev" is the number of the severity, 1 for Notice and 0 for Info.
  EXPECT_EQ(lines[0],
            R"({"id":1,"t":1778068800000,"kind":"server.start","sev":1,"acc":0,"name":"","actor":"system","msg":"Sunucu başlatıldı.","cat":"system"})");
  EXPECT_EQ(lines[1],
            R"({"id":2,"t":1778068800000,"kind":"player.login","sev":0,"acc":42,"name":null,"actor":null,"msg":"giriş","cat":"player","data":{"ip":"1.2.3.4"}})");
  // Data that isn't JSON is kept as a string so the line stays readable.
  EXPECT_TRUE(nlohmann::json::accept(lines[2])) << lines[2];
  EXPECT_EQ(nlohmann::json::parse(lines[2])["data"], "not json {");
}

TEST_F(AuditTest, AnObjectBrokenOverLinesIsKeptAsAString) {
  // The first two are valid JSON, but their raw CR or LF would break the rule of one event per
  // line. As strings their breaks are escaped; the third has none and stays an object.
  for (const std::string data : {"{\"a\":1\r}", "{\"a\":\n1}", "{\"a\":1}"})
    ServerAuditLog::Log("x.y", AuditSeverity::Info, 1, "n", "m", std::nullopt, data);
  ServerAuditLog::Flush();
  auto lines = Lines(DayFile("2026-05-06"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["data"], "{\"a\":1\r}");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["data"], "{\"a\":\n1}");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["data"]["a"], 1);
}

TEST_F(AuditTest, TextsAreCutToTheirLimits) {
  const std::string kind = "money." + std::string(54, 'k');  // 60 characters
  ServerAuditLog::Log(kind, AuditSeverity::Info, 1, std::string(50, 'n'), std::string(500, 'm'),
                      std::string(45, 'a'));
  // Read back from the ring, so the limits hold for entries in memory as well as for the file.
  auto e = log().Latest(1, nullptr).at(0);
  EXPECT_EQ(e.kind, kind.substr(0, 48));
  EXPECT_EQ(e.category, "money");
  EXPECT_EQ(e.playerName->size(), 40u);
  EXPECT_EQ(e.actor->size(), 40u);
  EXPECT_EQ(e.message->size(), 400u);
}

TEST_F(AuditTest, HandOffAfter64EventsOrAQuietSecond) {
  Advance(2s);  // the first event after a quiet second goes at once, alone
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "first");
  EXPECT_EQ(log().PendingLines(), 0);
  // The event above restarted the second, so these 63 wait, one short of a full batch.
  for (int i = 0; i < 63; ++i) ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
  EXPECT_EQ(log().PendingLines(), 63);
  ServerAuditLog::Tick();
  EXPECT_EQ(log().PendingLines(), 63) << "Tick waits for the second";
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "64th");
  EXPECT_EQ(log().PendingLines(), 0);
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "y");
  // No time has passed since the 64th event's hand-off, so "y" waits. At 999 ms Tick leaves it,
  // and at exactly 1000 ms it goes.
  Advance(999ms);
  ServerAuditLog::Tick();
  EXPECT_EQ(log().PendingLines(), 1);
  Advance(1ms);
  ServerAuditLog::Tick();
  EXPECT_EQ(log().PendingLines(), 0);
  ServerAuditLog::Flush();
  // 1 + 63 + 1 + 1 events: none is lost or written twice across the hand-offs.
  EXPECT_EQ(Lines(DayFile("2026-05-06")).size(), 66u);
  EXPECT_EQ(ServerAuditLog::TotalEvents(), 66);
}

TEST_F(AuditTest, RingKeepsTheLatest20000) {
  for (int i = 0; i < 20001; ++i) ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
  // Since returns ids above the given one, oldest first. Event 1 has been pushed out by event
  // 20001, so the first one left is 2.
  auto since = log().Since(0, 1, nullptr);
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since[0].id, 2);
  auto status = nlohmann::json::parse(ServerAuditLog::DiskStatusJson());
  EXPECT_EQ(status["ring"], 20000);
  EXPECT_EQ(status["ringCapacity"], 20000);
  EXPECT_EQ(ServerAuditLog::TotalEvents(), 20001);
}

// Bytes the process holds in live heap blocks.
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  // Tested before glibc because both macros can be defined together, and mallinfo2 would then miss
  // the sanitizer's heap.
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  // Zero means no figure is available, and the test below skips itself on it.
  return 0;
#endif
}

TEST_F(AuditTest, ASlotTakenAgainHoldsOnlyTheNewEvent) {
  const std::string longText(300, 'm');
  // Fills every slot with long texts, data, a unit and a delta, so that anything left behind by
  // the second lap would show.
  for (int i = 0; i < 20000; ++i)
    ServerAuditLog::LogTx("money.gold", AuditSeverity::Warn, 3, "uzun isimli oyuncu", longText, "yetkili kişi",
                          R"({"src":"a very long source name"})", "gold", -5);
  // The second lap takes every slot again with events that lack most fields.
  for (int i = 0; i < 20000; ++i) ServerAuditLog::Log("a.b", AuditSeverity::Info, 9, std::nullopt, i % 2 ? "x" : "y");
  auto latest = ServerAuditLog::Latest(500);
  ASSERT_EQ(latest.size(), 500u);
  EXPECT_EQ(latest[0].id, 40000);
  for (const auto& e : latest) {
    EXPECT_EQ(e.kind, "a.b");
    EXPECT_EQ(e.category, "other");
    EXPECT_EQ(e.severity, AuditSeverity::Info);
    EXPECT_EQ(e.accountId, 9);
    EXPECT_FALSE(e.playerName || e.actor || e.dataJson || e.unit) << e.id;
    // The second lap starts at id 20001 with i = 0, so an odd id goes with an even i and "y".
    EXPECT_EQ(e.message, e.id % 2 ? "y" : "x") << e.id;
    EXPECT_EQ(e.delta, 0);
  }
  // Event 20000 was overwritten as well; asking for ids after 19999 therefore skips ahead to the
  // oldest one held, 20001.
  auto since = ServerAuditLog::Since(19999, 2);
  ASSERT_EQ(since.size(), 2u);
  EXPECT_EQ(since[0].id, 20001);
  EXPECT_EQ(since[1].id, 20002);
  EXPECT_TRUE(ServerAuditLog::Since(40000, 5).empty());
}

TEST_F(AuditTest, TheRingsRoomIsTakenWithTheFirstEvent) {
  if (LiveHeapBytes() == 0) GTEST_SKIP() << "no heap figures on this platform";
  // Short texts stay inside their strings: what the next 20000 events take is the ring's own.
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
  // Flushing before each measurement keeps waiting lines out of the comparison.
  ServerAuditLog::Flush();
  const size_t before = LiveHeapBytes();
  for (int i = 0; i < 20000; ++i) ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
  ServerAuditLog::Flush();
  const size_t after = LiveHeapBytes();
  // The sizes are unsigned, so a heap that shrank counts as 0 instead of wrapping to a huge
  // number. The allowance is the size of 1250 entries, far below what 20000 new slots would need.
  EXPECT_LT(after > before ? after - before : 0, 20000 * sizeof(ServerAuditLog::Entry) / 16)
      << "the ring grew with its events";
}

TEST_F(AuditTest, LinesHandedOverAfterMidnightGoToTheNewDay) {
  world_.utc().SetFixedUnixSeconds(tdw::test::kNoonUnix + 12 * 3600 - 1);  // 23:59:59
  Advance(900ms);
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "hand-off now");  // quiet: handed over at once
  // Waits, as a hand-off has just taken place. Flush hands it over at 00:00:00.5, and the file is
  // chosen by that moment, not by the event's own time.
  ServerAuditLog::Log("late.evening", AuditSeverity::Info, 1, "", "23:59:59.9");
  Advance(600ms);  // 00:00:00.5
  ServerAuditLog::Flush();
  auto day1 = Lines(DayFile("2026-05-06"));
  auto day2 = Lines(DayFile("2026-05-07"));
  ASSERT_EQ(day1.size(), 1u);
  ASSERT_EQ(day2.size(), 1u);
  EXPECT_NE(day2[0].find("late.evening"), std::string::npos);
}

TEST_F(AuditTest, FailingDiskPausesAMinuteThenWritesInOrder) {
  std::atomic<int64_t> clockMs{0};
  // The pause runs on this clock and not on the world's, so the test can move it separately.
  log().SetRetryClock([&] { return clockMs.load(); });
  // A plain file at the folder's path makes creating the folder fail, whatever the user's rights.
  test::WriteText(AuditDir(), "a file where the folder should be");
  ServerAuditLog::Log("a.one", AuditSeverity::Info, 1, "", "1");
  ServerAuditLog::Flush();
  ServerAuditLog::Log("a.two", AuditSeverity::Info, 1, "", "2");
  ServerAuditLog::Flush();
  auto status = nlohmann::json::parse(ServerAuditLog::DiskStatusJson());
  EXPECT_EQ(status["diskOk"], false);
  // Both chunks stay queued after the failure, and the two flushes together give one warning.
  EXPECT_EQ(status["queued"], 2);
  int warnings = 0;
  for (const auto& e : world_.CapturedLogs())
    if (e.message.find("Diske yazılamıyor") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  fs::remove(AuditDir());
  // The pause began at 0. Although the obstacle is gone, 59000 ms is too early to retry; 60000 ms
  // is enough.
  clockMs = 59000;
  ServerAuditLog::Flush();
  EXPECT_EQ(log().QueuedChunks(), 2u) << "still within the pause";
  clockMs = 60000;
  ServerAuditLog::Flush();
  EXPECT_EQ(log().QueuedChunks(), 0u);
  EXPECT_TRUE(log().DiskOk());
  auto lines = Lines(DayFile("2026-05-06"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("a.one"), std::string::npos);
  EXPECT_NE(lines[1].find("a.two"), std::string::npos);
}

TEST(AuditUnresolved, NoFolderNoFilesButTheRingServes) {
  tdw::test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  // EnsurePathsCached isn't called here, so no folder is known: the event is kept in memory and
  // nothing is created on disk.
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
  ServerAuditLog::Flush();
  EXPECT_FALSE(fs::exists(dir.path() / "audit"));
  EXPECT_EQ(ServerAuditLog::Latest(5).size(), 1u);
  EXPECT_EQ(ServerAuditLog::LogDirectory(), "");
}

TEST_F(AuditTest, WorldEndWritesWhatWasRecorded) {
  auto file = DayFile("2026-05-06");
  {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    engine::World w(o);
    // Destroyed before w, so the last lines are written when this world is no longer in scope. No
    // Flush is called: the end of the world must do it.
    engine::World::Scope scope(w);
    w.utc().SetFixedUnixSeconds(tdw::test::kNoonUnix);
    ServerAuditLog::EnsurePathsCached();
    ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "x");
    ServerAuditLog::Log("a.c", AuditSeverity::Info, 1, "", "y");
  }
  EXPECT_EQ(Lines(file).size(), 2u);
}

// Recorders, a flusher and readers on several threads (run under the sanitizers).
TEST_F(AuditTest, ConcurrentRecordingFlushingAndQueries) {
  auto& l = log();
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i)
        l.Record("money.gold", AuditSeverity::Info, t + 1, "p", "m", std::nullopt,
                 R"({"cur":"gold","delta":-1,"src":"market"})", "gold", -1);
    });
  threads.emplace_back([&] {
    while (!stop) {
      l.Flush();
      (void)l.Latest(50, nullptr);
      (void)l.DiskStatusJson();
    }
  });
  threads.emplace_back([&] {
    // Searches the files while lines are being added to them.
    while (!stop) {
      ServerAuditLog::ScanInfo info;
      ServerAuditLog::Filter f;
      (void)l.SearchDisk(f, 1, 10, info);
    }
  });
  // The recorders end by themselves, but the flusher and the reader loop until stop is set.
  // Setting it after these joins keeps both running during the whole recording.
  for (int t = 0; t < 3; ++t) threads[t].join();
  stop = true;
  threads[3].join();
  threads[4].join();
  // Catches events recorded after the flusher's last round.
  l.Flush();
  // 3 threads with 2000 events each, one line per event.
  EXPECT_EQ(Lines(DayFile("2026-05-06")).size(), 6000u);
  EXPECT_EQ(l.TotalEvents(), 6000);
}

}  // namespace

#include "engine/GameObject.h"
#include "game/admin_console/AdminConsoleServer.h"

namespace {

// The console object of a server: it resolves the folder at start, hands lines over every
// second through its frames, and flushes at stop.
TEST(AuditConsole, ConsoleStartTickAndStopDriveTheLog) {
  tdw::test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.batchMode = true;
  engine::World w(o);
  engine::World::Scope scope(w);
  w.utc().SetFixedUnixSeconds(tdw::test::kNoonUnix);
  // Set before the start, so the console opens no listener in the test.
  AdminConsoleServer::SettingsFor(w).listen = AdminConsoleServer::Listen::None;
  AdminConsoleServer::EnsureStarted();
  AdminConsoleServer::EnsureStarted();  // once per world
  EXPECT_EQ(ServerAuditLog::LogDirectory(), (dir.path() / "audit").string());
  ServerAuditLog::Log("a.b", AuditSeverity::Info, 1, "", "1");  // within the first second: waits
  ServerAuditLog::Log("a.c", AuditSeverity::Info, 1, "", "2");
  ServerAuditLog::Log("a.d", AuditSeverity::Info, 1, "", "3");
  const int waiting = ServerAuditLog::For(w).PendingLines();
  EXPECT_GT(waiting, 0);
  // The world's clock passes the second; the step of 0.016 would be far too short for it. The
  // frame then does what Tick does in the fixture tests.
  w.utc().Advance(std::chrono::milliseconds(1100));
  w.Step(0.016);
  EXPECT_EQ(ServerAuditLog::For(w).PendingLines(), 0) << "the console's frame handed the lines over";
  ServerAuditLog::Log("a.e", AuditSeverity::Info, 1, "", "4");
  // "4" came right after a hand-off and still waits, so stopping has to write it.
  AdminConsoleServer::StopAndDispose();
  w.Step(0.016);
  EXPECT_EQ(AdminConsoleServer::Instance(), nullptr);
  EXPECT_EQ(w.Find("[AdminConsoleServer]"), nullptr);
  // Read while the world is still alive, which shows that the stop wrote the lines and not the
  // world's end.
  std::ifstream in(dir.path() / "audit" / "audit-2026-05-06.jsonl");
  int lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  // Just the four events logged above: starting and stopping the console adds no lines of its own.
  EXPECT_EQ(lines, 4);
  AdminConsoleServer::StopAndDispose();  // not started: nothing
}

}  // namespace
