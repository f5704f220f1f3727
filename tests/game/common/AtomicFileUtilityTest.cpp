/*
 * Checks the atomic file writer from outside: by the files on disk, the texts still pending, the
 * counters and the log. Most tests use a world with its own temporary folder, where queued texts
 * are written in the background, so a flush comes before the files are read. A stall holds the
 * writer back when a test needs to look at the queue itself. The shutdown tests cover the change
 * from queued to direct writes. The last two tests fork a child that rewrites files without end,
 * kill it at a varying moment and read what it left, round after round on the same files.
 */
#include "game/common/AtomicFileUtility.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

using namespace tdw;
using tdw::test::ReadText;
using tdw::test::TempDir;
using tdw::test::WriteText;
using tdw::test::WriterStat;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() : world_(Options()), scope_(world_) { world_.EnableLogCapture(true); }
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    return o;
  }
  // The same writer that the static calls reach, so a test may queue through one and read the
  // counters through the other.
  AtomicFileUtility::Writer& writer() { return AtomicFileUtility::For(world_); }
  std::string P(const std::string& rel) { return (dir_ / rel).string(); }
  // The assertion sits in a helper, so a timeout is recorded as a failure but leaves only the
  // helper; the calling test goes on.
  void WaitIdle() { ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000)); }

  // The order of the members matters: the world's options read this folder's path, so it must be
  // built first. It is also destroyed last, after the world that writes into it.
  TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
};

TEST_F(AtomicFileTest, ReplacesThroughTemporaryFileAndKeepsBackup) {
  const std::string dest = P("deep/new/folder/data.txt");
  AtomicFileUtility::WriteAtomic(dest, "first");
  EXPECT_EQ(ReadText(dest), "first");
  // The first write replaces nothing, so there is nothing to keep as a backup.
  EXPECT_FALSE(fs::exists(AtomicFileUtility::BakPath(dest)));
  AtomicFileUtility::WriteAtomic(dest, "second ünïcødé");
  EXPECT_EQ(ReadText(dest), "second ünïcødé");
  EXPECT_EQ(ReadText(AtomicFileUtility::BakPath(dest)), "first");
  EXPECT_FALSE(fs::exists(AtomicFileUtility::TmpPath(dest)));
}

// Files written in one batch: one that fails is retried alone, the others land, each with
// the newest text queued for it.
TEST_F(AtomicFileTest, AFailingFileInABatchHoldsBackNoOther) {
  auto& w = writer();
  // A short delay, so that the blocked file is tried again soon after the way is cleared.
  w.SetRetryDelayMs(50);
  // A plain file bears the name of the folder that the blocked path needs, so its write fails for
  // as long as this file exists.
  WriteText(dir_ / "blocker", "a file where a folder should be");
  const std::string blocked = P("blocker/never.txt");
  // The second round queues 100 to 139 over the 0 to 39 of the first. Whether a first text was
  // written or replaced in the queue, the second one must be what remains.
  for (int round = 0; round < 2; ++round) {
    w.WriteAtomicAsync(blocked, "blocked");
    for (int i = 0; i < 40; ++i) w.WriteAtomicAsync(P("b" + std::to_string(i) + ".txt"), std::to_string(round * 100 + i));
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for one and not for zero: the blocked text stays pending between its tries, so the count
  // cannot reach zero yet.
  while (w.PendingWriteCount() > 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(w.PendingWriteCount(), 1);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ReadText(P("b" + std::to_string(i) + ".txt")), std::to_string(100 + i));
  EXPECT_GE(WriterStat(w, "failed"), 1);
  // With the blocker gone, the next try can make the folder and the text lands without being
  // queued again.
  fs::remove(dir_ / "blocker");
  WaitIdle();
  EXPECT_EQ(ReadText(blocked), "blocked");
}

TEST_F(AtomicFileTest, ReadPathPrefersFileThenBackupNeverTemporary) {
  struct Case {
    bool file, bak, tmp;
    // The ending added to the path when it is read: empty means the file itself, and ".bak" its
    // backup.
    const char* expectSuffix;  // nullptr: no path
  };
  const Case cases[] = {{true, true, true, ""}, {false, true, true, ".bak"}, {false, false, true, nullptr},
                        {false, false, false, nullptr}, {true, false, false, ""}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string dest = P("case" + std::to_string(n++) + ".txt");
    if (c.file) WriteText(dest, "file");
    if (c.bak) WriteText(dest + ".bak", "bak");
    if (c.tmp) WriteText(dest + ".tmp", "torn");
    // Otherwise the recovery message of an earlier case would still be found in this one.
    world_.ClearCapturedLogs();
    auto got = AtomicFileUtility::ResolveReadPath(dest);
    if (!c.expectSuffix) {
      EXPECT_FALSE(got.has_value()) << dest;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << dest;
    EXPECT_EQ(*got, dest + c.expectSuffix);
    // The message must appear when the backup is used, and only then.
    EXPECT_EQ(world_.LogContains("yedeğinden kurtarılıyor"), std::string(c.expectSuffix) == ".bak");
  }
}

TEST_F(AtomicFileTest, RecoversFromCrashBetweenRenames) {
  const std::string dest = P("islands.json");
  // State left by a crash after the old file became the backup: no file, a backup, a
  // half-written temporary file.
  WriteText(dest + ".bak", "previous");
  WriteText(dest + ".tmp", "half-writ");
  EXPECT_EQ(AtomicFileUtility::ResolveReadPath(dest), dest + ".bak");
  AtomicFileUtility::WriteAtomic(dest, "next");
  EXPECT_EQ(ReadText(dest), "next");
  // There was no current file to turn into a backup, so the write must leave the old backup alone.
  EXPECT_EQ(ReadText(dest + ".bak"), "previous");
  EXPECT_FALSE(fs::exists(dest + ".tmp"));
}

TEST_F(AtomicFileTest, QueuedWritesCoalescePerPathAndPendingTextIsVisible) {
  const std::string a = P("a.txt"), b = P("b.txt");
  // With the writer held, no text leaves the queue between the calls and the counts below are
  // exact.
  tdw::test::WriterStall stall(writer());
  const int64_t queued0 = WriterStat(writer(), "queued"), coalesced0 = WriterStat(writer(), "coalesced");
  AtomicFileUtility::WriteAtomicAsync(a, "a1");
  AtomicFileUtility::WriteAtomicAsync(b, "b1");
  AtomicFileUtility::WriteAtomicAsync(a, "a2");
  EXPECT_EQ(WriterStat(writer(), "queued") - queued0, 3);
  // Three texts went in, but a2 took the place of a1, which leaves two to write.
  EXPECT_EQ(WriterStat(writer(), "coalesced") - coalesced0, 1);
  std::string text;
  ASSERT_TRUE(AtomicFileUtility::TryGetPending(a, text));
  EXPECT_EQ(text, "a2");
  EXPECT_FALSE(AtomicFileUtility::TryGetPending(P("never.txt"), text));
  EXPECT_FALSE(fs::exists(a));
  const int64_t written0 = WriterStat(writer(), "written");
  // The release has to come before the wait, which would otherwise run into its time limit.
  stall.Release();
  WaitIdle();
  EXPECT_EQ(ReadText(a), "a2");
  EXPECT_EQ(ReadText(b), "b1");
  // a and b: one disk write each.
  EXPECT_EQ(WriterStat(writer(), "written") - written0, 2);
  EXPECT_FALSE(fs::exists(a + ".bak")) << "a was written twice";
  EXPECT_FALSE(AtomicFileUtility::TryGetPending(a, text));
}

// A batch is queued as its texts one by one would be: the newest per path, an empty path
// passed over, and once the world is stopping each one on disk when the call returns.
TEST_F(AtomicFileTest, ABatchQueuesLikeItsTextsOneByOne) {
  const std::string a = P("a.txt"), b = P("b.txt"), c = P("c.txt");
  {
    tdw::test::WriterStall stall(writer());
    AtomicFileUtility::WriteAtomicAsync(a, "a1");
    // Together with a1 four texts count as queued, the empty path not among them. a2 replaces a1
    // and b2 replaces b1, so two are coalesced and two remain.
    std::vector<QueuedFileText> batch{{b, "b1"}, {a, "a2"}, {"", "lost"}, {b, "b2"}};
    AtomicFileUtility::WriteAtomicAsyncMany(batch);
    // The call takes the texts over and leaves the caller's vector empty.
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(WriterStat(writer(), "queued"), 4);
    EXPECT_EQ(WriterStat(writer(), "coalesced"), 2);
    EXPECT_EQ(AtomicFileUtility::PendingWriteCount(), 2);
    std::string text;
    ASSERT_TRUE(AtomicFileUtility::TryGetPending(a, text));
    EXPECT_EQ(text, "a2");
    ASSERT_TRUE(AtomicFileUtility::TryGetPending(b, text));
    EXPECT_EQ(text, "b2");
  }
  WaitIdle();
  EXPECT_EQ(ReadText(a), "a2");
  EXPECT_EQ(ReadText(b), "b2");
  EXPECT_EQ(WriterStat(writer(), "written"), 2);

  AtomicFileUtility::BeginShutdown();
  std::vector<QueuedFileText> late{{c, "c1"}, {a, "a3"}};
  AtomicFileUtility::WriteAtomicAsyncMany(late);
  // Read without any wait: after the shutdown has begun, the batch call itself must have put the
  // texts on disk.
  EXPECT_EQ(ReadText(c), "c1");
  EXPECT_EQ(ReadText(a), "a3");
}

TEST_F(AtomicFileTest, StatisticsHaveTheConsoleShape) {
  AtomicFileUtility::WriteAtomicAsync(P("s.txt"), "x");
  WaitIdle();
  const std::string json = AtomicFileUtility::WriterStatsJson();
  // The ordered kind keeps the keys as they stand in the text; the plain one would sort them, and
  // the order could not be checked.
  auto j = nlohmann::ordered_json::parse(json);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"queue", "queued", "written", "coalesced", "failed", "commits", "syncs",
                                            "writeMsAvg", "writeMsMax"}));
  EXPECT_EQ(j["queue"], 0);
  EXPECT_EQ(j["written"], 1);
  EXPECT_NE(json.find("\"writeMsMax\":"), std::string::npos);
  EXPECT_EQ(json.back(), '}');
  EXPECT_NE(json.find('.', json.find("writeMsAvg")), std::string::npos) << "one decimal digit expected";
}

TEST_F(AtomicFileTest, EmptyDestinationIsIgnored) {
  AtomicFileUtility::WriteAtomicAsync("", "lost");
  EXPECT_EQ(AtomicFileUtility::PendingWriteCount(), 0);
  EXPECT_EQ(WriterStat(writer(), "queued"), 0);
}

TEST_F(AtomicFileTest, AfterShutdownWritesAreOnDiskWhenTheCallReturns) {
  AtomicFileUtility::WriteAtomicAsync(P("before.txt"), "queued before quit");
  AtomicFileUtility::BeginShutdown();
  EXPECT_TRUE(AtomicFileUtility::IsShuttingDown());
  // The shutdown drains the queue before it returns, so the earlier text is there without a flush.
  EXPECT_EQ(ReadText(P("before.txt")), "queued before quit");
  AtomicFileUtility::WriteAtomicAsync(P("after.txt"), "sync");
  EXPECT_EQ(ReadText(P("after.txt")), "sync");
}

TEST_F(AtomicFileTest, QuitHookDrainsTheQueueAndLaterWritesAreSynchronous) {
  AtomicFileUtility::HookQuit(world_);
  AtomicFileUtility::HookQuit(world_);  // registered once
  AtomicFileUtility::WriteAtomicAsync(P("q.txt"), "v");
  world_.RunQuit();
  EXPECT_TRUE(AtomicFileUtility::IsShuttingDown());
  EXPECT_EQ(ReadText(P("q.txt")), "v");
  EXPECT_EQ(AtomicFileUtility::PendingWriteCount(), 0);
}

// After the drain timed out at quit, an older queued text must not be written after the
// newer synchronous write of the same path.
TEST_F(AtomicFileTest, OlderQueuedTextNeverLandsAfterNewerShutdownWrite) {
  const std::string dest = P("ranking.json");
  tdw::test::WriterStall stall(writer());
  AtomicFileUtility::WriteAtomicAsync(dest, "old");
  // Short enough that the drain gives up while the writer is still held.
  writer().SetShutdownDrainMs(20);
  AtomicFileUtility::BeginShutdown();  // times out: the stalled write is still queued
  EXPECT_TRUE(world_.LogContains("zaman aşımı"));
  AtomicFileUtility::WriteAtomicAsync(dest, "new");
  EXPECT_EQ(ReadText(dest), "new");
  stall.Release();
  writer().SetShutdownDrainMs(10000);
  WaitIdle();
  // This second look is the one that matters: the old text was still in the queue at the release
  // and must have been dropped instead of written.
  EXPECT_EQ(ReadText(dest), "new");
}

TEST_F(AtomicFileTest, FlushWithZeroLimitTimesOutWhileQueued) {
  tdw::test::WriterStall stall(writer());
  AtomicFileUtility::WriteAtomicAsync(P("held.txt"), "x");
  // A limit of zero does not wait, and the text stays queued: it still lands after the release.
  EXPECT_FALSE(AtomicFileUtility::FlushPendingWrites(0));
  EXPECT_TRUE(world_.LogContains("dosya diske yazılamadı (zaman aşımı)"));
  stall.Release();
  WaitIdle();
  EXPECT_EQ(ReadText(P("held.txt")), "x");
}

// Producers on several threads against the one writer (run under the sanitizers).
TEST_F(AtomicFileTest, ManyThreadsQueueAndLookUpConcurrently) {
  auto& w = writer();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, because the loop changes it while the thread runs.
    threads.emplace_back([&, t] {
      std::string text;
      for (int i = 0; i < 200; ++i) {
        // Each thread has five files of its own and writes each of them 40 times, so threads share
        // the queue but no path.
        const std::string path = P("t" + std::to_string(t) + "_" + std::to_string(i % 5) + ".txt");
        w.WriteAtomicAsync(path, std::to_string(i));
        w.TryGetPending(path, text);
        (void)w.PendingWriteCount();
      }
    });
  }
  // All texts must be queued before the flush, or it could return with some still to come.
  for (auto& th : threads) th.join();
  ASSERT_TRUE(w.FlushPendingWrites(10000));
  // The last text of file k is the largest number below 200 that leaves k when divided by 5: for k
  // = 3 that is 198, or 195 + 3.
  for (int t = 0; t < 4; ++t)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(ReadText(P("t" + std::to_string(t) + "_" + std::to_string(k) + ".txt")), std::to_string(195 + k));
}

// The writer threads overlap different files, but the texts of one path land in the order
// they were queued: a reader watching the files never sees a number go back, and each file
// ends with its last text.
TEST_F(AtomicFileTest, TextsOfOnePathLandInOrderWhileWritersOverlap) {
  auto& w = writer();
  constexpr int kPaths = 6, kRounds = 120;
  std::vector<std::string> paths;
  // Filled before the reader starts and not changed after that, so both threads may read it
  // without a lock.
  for (int k = 0; k < kPaths; ++k) paths.push_back(P("o" + std::to_string(k) + ".txt"));
  std::atomic<bool> done{false};
  std::atomic<int> regressions{0};
  std::thread reader([&] {
    std::vector<int> seen(kPaths, -1);
    while (!done.load()) {
      for (int k = 0; k < kPaths; ++k) {
        const std::string text = fs::exists(paths[k]) ? ReadText(paths[k]) : std::string();
        // A file not written yet, or away for a moment between the renames, gives an empty text,
        // on which stoi would throw.
        if (text.empty()) continue;
        const int v = std::stoi(text);
        // Skipped numbers are fine, since texts may be replaced in the queue; only a smaller
        // number after a larger one, such as 7 after 9, breaks the order.
        if (v < seen[k]) ++regressions;
        seen[k] = std::max(seen[k], v);
      }
    }
  });
  for (int r = 0; r < kRounds; ++r) {
    for (const auto& p : paths) w.WriteAtomicAsync(p, std::to_string(r));
    // The short pause lets some rounds reach the disk instead of all being replaced by the last
    // one.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  ASSERT_TRUE(w.FlushPendingWrites(30000));
  // The reader's loop ends only on this flag, so it must be set before the join.
  done = true;
  reader.join();
  EXPECT_EQ(regressions.load(), 0);
  for (const auto& p : paths) EXPECT_EQ(ReadText(p), std::to_string(kRounds - 1));
}

// A process killed at any instant while it rewrites a file leaves the file or its backup
// holding one complete version; a leftover temporary file is ignored.
TEST(AtomicFileCrash, KilledWriterLeavesCompleteVersion) {
  TempDir dir;
  const std::string dest = (dir / "crash.dat").string();
  // The whole text follows from its number, so it can be rebuilt and compared to the last byte.
  // Generation 1000, for instance, has 8192 + 23 letters m between its two number lines, and a cut
  // or mixed text cannot match.
  auto content = [](int gen) {
    std::string body(8192 + gen % 977, static_cast<char>('a' + gen % 26));
    return "gen=" + std::to_string(gen) + "\n" + body + "\nend=" + std::to_string(gen) + "\n";
  };
  // A complete version exists before the first kill, so every round has something to find.
  AtomicFileUtility::WriteAtomic(dest, content(0));
  // A fixed seed repeats the same waits in each run, though not the exact instant at which the
  // child is hit.
  std::mt19937 rng(12345);
  int lastSeen = 0;
  for (int round = 0; round < 25; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The loop has no end, so the child never gets to the parent's code below; only the kill
      // stops it.
      for (int gen = lastSeen + 1;; ++gen) AtomicFileUtility::WriteAtomic(dest, content(gen));
    }
    // Between 200 and 5199 microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 5000));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it is gone, and no longer writing, before the files are
    // read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto path = AtomicFileUtility::ResolveReadPath(dest);
    ASSERT_TRUE(path.has_value()) << "round " << round;
    const std::string text = ReadText(*path);
    ASSERT_TRUE(text.starts_with("gen=")) << "round " << round;
    const int gen = std::stoi(text.substr(4));
    EXPECT_EQ(text, content(gen)) << "torn file in round " << round;
    EXPECT_GE(gen, lastSeen - 1) << "went back more than one version";
    // Keeps the highest number, so the next child starts above it even when this round found an
    // older backup.
    lastSeen = std::max(lastSeen, gen);
  }
}

// The same for a server whose writer threads replace many files side by side: every file, or
// its backup, holds one complete version of itself.
TEST(AtomicFileCrash, KilledBackgroundWritersLeaveEveryFileComplete) {
  TempDir dir;
  constexpr int kFiles = 48;
  auto path = [&](int k) { return (dir / ("acc" + std::to_string(k) + ".dat")).string(); };
  auto content = [](int k, int gen) {
    // Length and letter depend on both the file and the generation. File 5 in generation 2 has
    // 4096 + 67 letters h, so a text that landed in the wrong file would show as well.
    std::string body(4096 + (gen * 31 + k) % 4096, static_cast<char>('a' + (gen + k) % 26));
    return "acc=" + std::to_string(k) + " gen=" + std::to_string(gen) + "\n" + body + "\nend\n";
  };
  auto genOf = [](const std::string& text) { return std::stoi(text.substr(text.find("gen=") + 4)); };
  for (int k = 0; k < kFiles; ++k) AtomicFileUtility::WriteAtomic(path(k), content(k, 0));
  std::mt19937 rng(4242);
  std::vector<int> lastSeen(kFiles, 0);
  for (int round = 0; round < 12; ++round) {
    // The killed child leaves the files at different generations. Starting above the highest of
    // them gives every file a larger number than it was last seen with: after 4 and 6, all go on
    // at 7.
    const int from = *std::max_element(lastSeen.begin(), lastSeen.end()) + 1;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      engine::WorldOptions o;
      o.persistentDataPath = dir.path();
      // The world is made in the child, after the fork, because a fork carries over only the
      // calling thread; writer threads started before it would not run here.
      engine::World w(o);
      engine::World::Scope scope(w);
      for (int gen = from;; ++gen) {
        for (int k = 0; k < kFiles; ++k) AtomicFileUtility::WriteAtomicAsync(path(k), content(k, gen));
        // Each generation is flushed before the next is queued, so its texts reach the disk
        // instead of being replaced in the queue.
        AtomicFileUtility::FlushPendingWrites(60000);
      }
    }
    // Between 2 and just under 22 milliseconds, longer than in the single-file test, as the child
    // first has to set up its world.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int k = 0; k < kFiles; ++k) {
      auto read = AtomicFileUtility::ResolveReadPath(path(k));
      ASSERT_TRUE(read.has_value()) << "file " << k << ", round " << round;
      const std::string text = ReadText(*read);
      ASSERT_TRUE(text.starts_with("acc=" + std::to_string(k) + " gen=")) << "file " << k << ", round " << round;
      const int gen = genOf(text);
      EXPECT_EQ(text, content(k, gen)) << "torn file " << k << " in round " << round;
      EXPECT_GE(gen, lastSeen[k] - 1) << "file " << k << " went back more than one version";
      lastSeen[k] = std::max(lastSeen[k], gen);
    }
  }
}

}  // namespace
