// The console's rules off the socket: the token file, the frame-time windows, the main
// thread's hand-over of queued jobs and the in-memory moderation register.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "ConsoleRig.h"
#include "engine/GameObject.h"
#include "game/admin_console/ModerationManager.h"
#include "game/admin_console/ServerFrameStats.h"
#include "util/Text.h"

namespace tdw {
namespace {

using test::ConsoleRig;
namespace fs = std::filesystem;

// The mask drops the file type bits that st_mode also carries. A regular file reported as 0100600
// therefore compares equal to 0600.
unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(AdminConsoleToken, FileIsMadeOwnerOnlyAndKeptWhenLongEnough) {
  ConsoleRig rig({}, AdminConsoleServer::Listen::None);
  const fs::path dir = rig.dir.path() / "tokens";
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no file
    unsigned mode;
    bool kept;  // the trimmed old text is the token
  };
  const std::string thirtyTwo(32, 'T');
  // The limit is 32 characters after trimming: 31 are replaced by a new token, while the
  // blank-padded row has 35 characters on disk and 32 once trimmed, so it is kept. The first row's
  // mode is unused because no file is written for it.
  for (const Case& c : std::vector<Case>{{"missing", std::nullopt, 0, false},
                                         {"31 characters", std::string(31, 'S'), 0600, false},
                                         {"32 characters with blanks", "  " + thirtyTwo + "\n", 0600, true},
                                         {"readable by others", std::string(40, 'R'), 0644, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (std::string(c.name) + ".txt");
    if (c.before) {
      test::WriteText(file, *c.before);
      // Set explicitly, because the mode a new file gets otherwise depends on the umask of the
      // process running the test.
      fs::permissions(file, static_cast<fs::perms>(c.mode));
    }
    // The log checks below search everything captured so far, so a line left by an earlier row
    // could satisfy or break them.
    rig.world->ClearCapturedLogs();
    const std::string token = AdminConsoleServer::LoadOrCreateToken(file.string());
    if (c.kept) {
      EXPECT_EQ(token, util::Trim(*c.before));
    } else {
      EXPECT_EQ(token.size(), 43u);
      // These 64 characters are the URL-safe base64 alphabet. The '=' padding is not among them,
      // so a padded token would fail here.
      EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                std::string::npos);
      EXPECT_EQ(test::ReadText(file), token) << "the whole text, no line end";
      EXPECT_TRUE(rig.world->LogContains("[AdminConsole] YENİ JETON ÜRETİLDİ -> " + file.string()));
    }
    EXPECT_EQ(ModeOf(file), 0600u);
    // Checked in both directions: the 0644 row must log that the file was tightened, and the other
    // rows must not.
    EXPECT_EQ(c.mode == 0644, rig.world->LogContains("yalnız sahibine açıldı"));
    EXPECT_FALSE(rig.world->LogContains(token)) << "never logged";
  }
  // Two fresh tokens differ.
  EXPECT_NE(AdminConsoleServer::LoadOrCreateToken((dir / "a").string()),
            AdminConsoleServer::LoadOrCreateToken((dir / "b").string()));

  // A folder that cannot be written (a file stands where it should be): a token for this
  // process only.
  test::WriteText(rig.dir.path() / "not-a-folder", "x");
  rig.world->ClearCapturedLogs();
  // The parent is a regular file, so the path cannot be created whatever rights the test runs
  // with, root included.
  const std::string temporary = AdminConsoleServer::LoadOrCreateToken((rig.dir.path() / "not-a-folder" / "t.txt").string());
  EXPECT_EQ(temporary.size(), 43u);
  EXPECT_TRUE(rig.world->LogContains("[AdminConsole] Jeton diske yazılamadı: "));
  EXPECT_TRUE(rig.world->LogContains(" — bu oturum için geçici jeton kullanılıyor."));
  EXPECT_FALSE(rig.world->LogContains(temporary));
}

TEST(AdminConsoleToken, ComparisonNeedsBothTextsAndEveryByte) {
  struct Case {
    std::optional<std::string_view> a, b;
    bool equal;
  };
  // A missing text equals nothing, not even another missing one, whereas two empty texts are
  // equal. The last row needs the explicit length 3 to keep its zero byte; a comparison that
  // stopped there would see "a" twice.
  for (const Case& c : std::vector<Case>{{"abc", "abc", true},
                                         {"abc", "abd", false},
                                         {"abc", "abcd", false},
                                         {"", "", true},
                                         {std::nullopt, "abc", false},
                                         {"abc", std::nullopt, false},
                                         {std::nullopt, std::nullopt, false},
                                         {std::string_view("a\0b", 3), "a", false}})
    EXPECT_EQ(AdminConsoleServer::TokensEqual(c.a, c.b), c.equal) << (c.a ? *c.a : "(none)") << " / " << (c.b ? *c.b : "(none)");
}

TEST(ServerFrameStats, TenSecondWindowsPublishAverageMaximumAndHitches) {
  ServerFrameStats stats;
  struct Frame {
    float ms;
    double at;
  };
  // The last of these comes 9.9 s after the first, just short of a window. Exactly 50 ms sits
  // beside 51 to pin the hitch limit.
  for (const Frame& f : std::vector<Frame>{{10, 100}, {50, 103}, {51, 105}, {20, 109.9}}) stats.Add(f.ms, f.at);
  EXPECT_EQ(stats.AvgMs, 0) << "nothing published before the first window closes";
  EXPECT_EQ(stats.Hitches, 0);
  stats.Add(69, 110);  // 10 s after the first sample: the window closes with this frame
  // (10 + 50 + 51 + 20 + 69) / 5 = 40, so the closing frame counts in the window it closes. The
  // two hitches are 51 and 69.
  EXPECT_NEAR(stats.AvgMs, 40, 1e-4);
  EXPECT_EQ(stats.MaxMs, 69);
  EXPECT_EQ(stats.Hitches, 2) << "above 50 ms only";
  stats.Add(5, 115);
  EXPECT_EQ(stats.MaxMs, 69) << "kept until the next window closes";
  // The second window runs from the close at 110, not from its first frame at 115, which would be
  // only 5 s old here. Its average is (5 + 7) / 2 = 6, and the old 69 is gone.
  stats.Add(7, 120);
  EXPECT_NEAR(stats.AvgMs, 6, 1e-4);
  EXPECT_EQ(stats.MaxMs, 7);
  EXPECT_EQ(stats.Hitches, 0);
}

TEST(AdminConsoleHandOff, ThirtyThreeJobsTakeTwoFramesAndAThrowingHandlerAnswers500) {
  ConsoleRig rig(
      [](AdminConsoleServer::Settings& s) {
        s.handler = [](AdminConsoleServer::Job& job) {
          // The quotes in the message show that the error text is escaped before it goes into the
          // JSON answer.
          if (job.path == "/api/throw") throw std::runtime_error("kırık \"tablo\"");
          job.responseJson = "{}";
        };
      },
      AdminConsoleServer::Listen::None);
  AdminConsoleServer* console = rig.console();
  std::vector<std::shared_ptr<AdminConsoleServer::PendingJob>> jobs;
  // The throwing job is second in the queue, so the 32 finished jobs counted below also prove that
  // the pump carries on after an exception. The shared pointers kept here let the test inspect
  // jobs that have left the queue.
  for (int i = 0; i < 33; ++i) jobs.push_back(console->Enqueue({.path = i == 1 ? "/api/throw" : "/api/ok"}));
  rig.Step();
  int done = 0;
  for (auto& j : jobs) done += j->IsDone();
  EXPECT_EQ(done, 32);
  EXPECT_FALSE(jobs.back()->IsDone());
  AdminConsoleServer::PumpNow();
  EXPECT_TRUE(jobs.back()->IsDone());
  EXPECT_EQ(jobs[1]->job.status, 500);
  EXPECT_EQ(jobs[1]->job.responseJson, R"({"ok":false,"error":"Sunucu hatası: kırık \"tablo\""})");
  EXPECT_EQ(jobs[0]->job.status, 200);

  // A job its caller gave up on is skipped and does not count against the 32.
  std::vector<std::shared_ptr<AdminConsoleServer::PendingJob>> more;
  for (int i = 0; i < 33; ++i) more.push_back(console->Enqueue({.path = "/api/ok"}));
  // With one of the 33 cancelled, 32 remain to run and a single pump empties the queue. Had the
  // cancelled one used up a place, the last job would still be waiting.
  more[0]->state = AdminConsoleServer::PendingJob::Cancelled;
  AdminConsoleServer::PumpNow();
  EXPECT_FALSE(more[0]->IsDone());
  EXPECT_TRUE(more[32]->IsDone());
  EXPECT_EQ(console->QueuedJobs(), 0u);
}

TEST(ModerationManager, RegisterEdgeCases) {
  ConsoleRig rig({}, AdminConsoleServer::Listen::None);
  const int64_t t0 = ConsoleRig::kStartUnix;
  auto at = [&](int64_t s) { rig.world->utc().SetFixedUnixSeconds(t0 + s); };
  // Must come before the first Ensure, since Instance only looks the register up and does not
  // create it.
  EXPECT_EQ(ModerationManager::Instance(), nullptr) << "made on first use";
  ModerationManager* reg = ModerationManager::Ensure();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(ModerationManager::Ensure(), reg);

  reg->UnMute(5);
  reg->UnBan(5);
  EXPECT_EQ(reg->Get(5), nullptr) << "un-muting an account without a record makes none";

  reg->Mute(7, std::chrono::seconds(60), "küfür", "console");
  reg->Ban(7, std::chrono::seconds(3600), "hile", "console");
  struct Case {
    int64_t at;
    bool muted, banned;
  };
  // The end second itself is already free: a mute of 60 s holds at 59 and is over at 60, and the
  // ban likewise at 3600.
  for (const Case& c : std::vector<Case>{{0, true, true}, {59, true, true}, {60, false, true}, {3599, false, true}, {3600, false, false}}) {
    at(c.at);
    EXPECT_EQ(reg->IsMuted(7), c.muted) << c.at;
    EXPECT_EQ(reg->IsBanned(7), c.banned) << c.at;
  }
  at(10);
  // A new mute replaces the old end even when it is earlier: 10 + 5 gives t0 + 15, not the former
  // t0 + 60. The empty reason overwrites "küfür" too.
  reg->Mute(7, std::chrono::seconds(5), "", "");
  const auto* p = reg->Get(7);
  EXPECT_EQ(p->muteUntil, t0 + 15);
  EXPECT_EQ(p->muteReason, "");
  EXPECT_EQ(p->banUntil, t0 + 3600) << "a second mute leaves the ban";
  EXPECT_EQ(p->banReason, "hile");
  EXPECT_EQ(p->bannedBy, "console");
  EXPECT_EQ(reg->GetBanEnd(7), std::chrono::system_clock::time_point{std::chrono::seconds(t0 + 3600)});
  reg->UnBan(7);
  // The minimum time point stands for no end, both for a lifted ban and for account 8, which has
  // no record.
  EXPECT_EQ(reg->GetBanEnd(7), std::chrono::system_clock::time_point::min());
  EXPECT_NE(reg->Get(7), nullptr) << "the record stays";
  EXPECT_EQ(reg->GetMuteEnd(8), std::chrono::system_clock::time_point::min());

  engine::GameObject* second = rig.world->CreateObject("second");
  second->AddComponent<ModerationManager>();
  rig.Step();
  EXPECT_EQ(rig.world->Find("second"), nullptr) << "a second register destroys its own object";
  EXPECT_EQ(ModerationManager::Instance(), reg);
  // The surviving register still holds its own data, so the duplicate neither replaced nor reset
  // it.
  EXPECT_EQ(reg->Get(7)->muteUntil, t0 + 15);
}

}  // namespace
}  // namespace tdw
