// Moves of value reach the disk whole or not at all: a transaction cut after any step of its
// commit, then the start-up recovery, leaves every file at the old version or every file at
// the new one; the recovery may run twice; a journal torn at its end applies nothing.
#include "game/common/ValueTransaction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/PreferencesSink.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

using namespace tdw;
using tdw::test::ReadText;
using tdw::test::TempDir;
using tdw::test::WriteText;
namespace fs = std::filesystem;

namespace {

// A wallet, a guild bank and an auction store: 100 gold among them, whatever happens.
struct Stores {
  explicit Stores(const TempDir& dir)
      : paths{(dir / "players/player_1.dat").string(), (dir / "prefs.d/guild_1.txt").string(),
              (dir / "auction.dat").string()},
        journal(dir / "journal") {}
  std::vector<std::string> paths;
  fs::path journal;

  void WriteNow(const std::vector<int>& values) const {
    for (size_t i = 0; i < paths.size(); ++i) AtomicFileUtility::WriteAtomic(paths[i], Text(values[i]));
  }
  static std::string Text(int v) { return "gold\t" + std::to_string(v) + "\n"; }
  std::vector<int> Read() const {
    std::vector<int> out;
    for (const auto& p : paths) {
      auto at = AtomicFileUtility::ResolveReadPath(p);
      out.push_back(at ? std::stoi(ReadText(*at).substr(5)) : -1);
    }
    return out;
  }
  std::vector<QueuedFileText> Move(const std::vector<int>& values) const {
    std::vector<QueuedFileText> files;
    for (size_t i = 0; i < paths.size(); ++i) files.push_back({paths[i], Text(values[i])});
    return files;
  }
};

const std::vector<int> kBefore{100, 0, 0}, kAfter{60, 30, 10};

struct Cut {
  CommitStep step;
  size_t index;  // for Renamed: after which file
  bool applied;  // the move must be on disk after the recovery
};

// A server process that commits the move and dies right after `cut`.
void RunCutChild(const TempDir& dir, const Stores& s, Cut cut) {
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  auto& writer = AtomicFileUtility::For(w);
  writer.SetJournalDir(s.journal);
  writer.SetStepHook([cut](CommitStep step, size_t index) {
    if (step == cut.step && (step != CommitStep::Renamed || index == cut.index)) ::_exit(0);
  });
  auto files = s.Move(kAfter);
  writer.Commit(files);
  writer.FlushPendingWrites(60000);
  ::_exit(1);  // the cut was never reached
}

void CutAt(const TempDir& dir, const Stores& s, Cut cut) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) RunCutChild(dir, s, cut);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the commit never reached the step";
}

std::vector<fs::path> Records(const fs::path& journal) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(journal, ec))
    if (e.path().extension() == ".log" && fs::file_size(e.path()) > 0) out.push_back(e.path());
  return out;
}

TEST(ValueTransactionCrash, CutAtEveryStepLeavesTheMoveWholeOrAbsent) {
  const Cut cuts[] = {
      {CommitStep::Staged, 0, false},        {CommitStep::Synced, 0, false},
      {CommitStep::IntentWritten, 0, true},  {CommitStep::Renamed, 0, true},
      {CommitStep::Renamed, 1, true},        {CommitStep::FoldersSynced, 0, true},
      {CommitStep::IntentDropped, 0, true},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(testing::Message() << "cut after step " << static_cast<int>(cut.step) << "/" << cut.index);
    TempDir dir;
    Stores s(dir);
    s.WriteNow(kBefore);
    CutAt(dir, s, cut);
    const JournalRecovery r = AtomicFileUtility::RecoverJournal(s.journal);
    const auto now = s.Read();
    EXPECT_EQ(now, cut.applied ? kAfter : kBefore);
    EXPECT_EQ(now[0] + now[1] + now[2], 100);
    EXPECT_EQ(r.torn, 0);
    EXPECT_TRUE(Records(s.journal).empty()) << "the recovery clears the journal";
    for (const auto& p : s.paths) EXPECT_FALSE(fs::exists(AtomicFileUtility::TmpPath(p)) && cut.applied) << p;
  }
}

// A record whose clearing was lost after a crash is read again at the next start: it applies
// nothing twice, and never a temporary file of a later write.
TEST(ValueTransactionCrash, ReplayingARecordTwiceChangesNothing) {
  TempDir dir;
  Stores s(dir);
  s.WriteNow(kBefore);
  CutAt(dir, s, {CommitStep::IntentWritten, 0, true});
  const auto records = Records(s.journal);
  ASSERT_EQ(records.size(), 1u);
  const std::string record = ReadText(records[0]);

  EXPECT_EQ(AtomicFileUtility::RecoverJournal(s.journal).rolledForward, 3);
  EXPECT_EQ(s.Read(), kAfter);
  // The same record again, after a later plain save of the wallet that was cut before its
  // rename (its temporary file is not the record's).
  AtomicFileUtility::WriteAtomic(s.paths[0], Stores::Text(55));
  WriteText(AtomicFileUtility::TmpPath(s.paths[0]), Stores::Text(1));
  WriteText(s.journal / "again.log", record);
  const JournalRecovery again = AtomicFileUtility::RecoverJournal(s.journal);
  EXPECT_EQ(again.intents, 1);
  EXPECT_EQ(again.rolledForward, 0);
  EXPECT_EQ(s.Read(), (std::vector<int>{55, 30, 10}));
  EXPECT_EQ(AtomicFileUtility::RecoverJournal(s.journal).intents, 0) << "cleared after the first pass";
}

// A record cut anywhere (the crash came while it was written) is dropped: nothing of it is
// renamed, and the full record still applies afterwards.
TEST(ValueTransactionCrash, ARecordTornAtItsEndAppliesNothing) {
  TempDir dir;
  Stores s(dir);
  s.WriteNow(kBefore);
  CutAt(dir, s, {CommitStep::IntentWritten, 0, true});
  const auto records = Records(s.journal);
  ASSERT_EQ(records.size(), 1u);
  const std::string record = ReadText(records[0]);
  fs::remove(records[0]);
  for (size_t keep : {size_t{1}, record.size() / 2, record.size() - 10, record.size() - 1}) {
    SCOPED_TRACE(keep);
    WriteText(s.journal / "torn.log", record.substr(0, keep));
    const JournalRecovery r = AtomicFileUtility::RecoverJournal(s.journal);
    EXPECT_EQ(r.torn, 1);
    EXPECT_EQ(r.rolledForward, 0);
    EXPECT_EQ(s.Read(), kBefore);
  }
  std::string damaged = record;
  damaged[damaged.find('\n') + 1] ^= 1;  // the count
  WriteText(s.journal / "damaged.log", damaged);
  EXPECT_EQ(AtomicFileUtility::RecoverJournal(s.journal).torn, 1);
  WriteText(s.journal / "whole.log", record);
  EXPECT_EQ(AtomicFileUtility::RecoverJournal(s.journal).rolledForward, 3);
  EXPECT_EQ(s.Read(), kAfter);
}

class ValueTransactionTest : public ::testing::Test {
 protected:
  ValueTransactionTest() : world_(Options()), scope_(world_), stores_(dir_) {
    world_.EnableLogCapture(true);
    writer().SetJournalDir(stores_.journal);
    // Each record the writer commits, by the paths it names.
    writer().SetStepHook([this](CommitStep step, size_t) {
      if (step != CommitStep::IntentWritten) return;
      std::lock_guard lock(mu_);
      for (const auto& rec : Records(stores_.journal)) {
        std::set<std::string> names;
        const std::string text = ReadText(rec);
        for (const auto& p : stores_.paths)
          if (text.find(" " + p + "\n") != std::string::npos) names.insert(p);
        for (const auto& p : extra_)
          if (text.find(" " + p + "\n") != std::string::npos) names.insert(p);
        intents_.push_back(names);
      }
    });
  }
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    return o;
  }
  AtomicFileUtility::Writer& writer() { return AtomicFileUtility::For(world_); }
  std::vector<std::set<std::string>> Intents() {
    std::lock_guard lock(mu_);
    return intents_;
  }

  TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
  Stores stores_;
  std::vector<std::string> extra_;
  std::mutex mu_;
  std::vector<std::set<std::string>> intents_;
};

// Texts of a path queued after a waiting transaction stay with it, and a second transaction
// sharing a path joins it: one record names them all, and the newest text of each lands.
TEST_F(ValueTransactionTest, LaterSavesOfATransactionsFileNeverSplitIt) {
  const auto& p = stores_.paths;
  {
    test::WriterStall stall(writer());
    std::vector<QueuedFileText> first{{p[0], Stores::Text(60)}, {p[1], Stores::Text(40)}};
    writer().Commit(first);
    writer().WriteAtomicAsync(p[0], Stores::Text(50));  // a plain save of the wallet after more spending
    std::vector<QueuedFileText> second{{p[0], Stores::Text(45)}, {p[2], Stores::Text(15)}};
    writer().Commit(second);
  }
  ASSERT_TRUE(writer().FlushPendingWrites(20000));
  EXPECT_EQ(Intents(), (std::vector<std::set<std::string>>{{p[0], p[1], p[2]}}));
  EXPECT_EQ(stores_.Read(), (std::vector<int>{45, 40, 15}));
  EXPECT_TRUE(Records(stores_.journal).empty()) << "the record is cleared once the files are in place";
}

// Inside a scope, the accounts it changed, the preferences it saved and the files it wrote
// go to the writer as one transaction when it ends, and OnDurable runs only once they are
// all on disk.
TEST_F(ValueTransactionTest, AScopeCommitsEverythingItTouchedAsOne) {
  const std::string guildFile = (dir_ / "guild_7.dat").string();
  const std::string playerFile = PlayerSaveUtility::FilePath(3);
  extra_ = {guildFile, playerFile, world_.prefs().File().string()};
  engine::SetPreferencesWriteSink(world_.prefs(), [this](std::vector<std::pair<std::string, std::string>>& texts) {
    ValueTransaction::SinkPreferences(world_, texts);
  });
  int told = 0;
  {
    test::WriterStall stall(writer());
    {
      ValueTransaction tx;
      PlayerSaveUtility::SaveLong(3, "Wallet_Gold", 60);
      {
        ValueTransaction inner;  // joins the outer one
        world_.prefs().SetString("Season_1_Guild_7_BankGold", "40");
        EXPECT_TRUE(world_.prefs().Save());
        AtomicFileUtility::WriteAtomic(guildFile, "bank 40\n");
      }
      EXPECT_FALSE(fs::exists(guildFile)) << "nothing is written before the scope ends";
      tx.OnDurable([&] {
        ++told;
        EXPECT_NE(ReadText(playerFile).find("Wallet_Gold\t60"), std::string::npos);
        EXPECT_EQ(ReadText(guildFile), "bank 40\n");
        EXPECT_NE(ReadText(world_.prefs().File()).find("40"), std::string::npos);
      });
    }
    EXPECT_FALSE(PlayerSaveUtility::IsDirty(3)) << "the account went with the transaction";
    EXPECT_FALSE(PlayerSaveUtility::IsQueued(3));
    writer().DeliverDurable();
    EXPECT_EQ(told, 0) << "told before the disk has it";
  }
  ASSERT_TRUE(writer().FlushPendingWrites(20000));
  writer().DeliverDurable();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Intents(), (std::vector<std::set<std::string>>{{guildFile, playerFile, world_.prefs().File().string()}}));
  engine::SetPreferencesWriteSink(world_.prefs(), {});
}

}  // namespace
