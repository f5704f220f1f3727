// Address mutes of the chat: which mute wins, what the file keeps and drops, the alternate
// accounts, the unmute of a source, expiry, and the file across a fresh world, with or without
// its byte-order mark and after a writer stopped between its temporary file and the rename.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/World.h"
#include "game/chat/ChatIpMute.h"
#include "game/common/AtomicFileUtility.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

constexpr int64_t kNow = 1'800'000'000;

class ChatIpMutes : public ::testing::Test {
 protected:
  ChatIpMutes() { Fresh(); }
  // A world over the same data folder, as after a restart.
  void Fresh() {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    w = std::make_unique<engine::World>(o);
    w->utc().SetFixedUnixSeconds(kNow);
    w->EnableLogCapture(true);
  }
  ChatIpMute::Table& table() { return ChatIpMute::For(*w); }
  std::filesystem::path file() const { return dir.path() / "chat_ip_mutes.txt"; }
  std::string FileText() const { return test::ReadText(file()); }
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
};

TEST_F(ChatIpMutes, ALongerMuteReplacesAShorterOneIsIgnored) {
  auto& t = table();
  t.Mute("10.0.0.1", kNow + 3600, 7, "spam", "Ayla");
  t.AddAlt("10.0.0.1", 8);
  t.Mute("10.0.0.1", kNow + 1800, 9, "other", "Bora");
  auto e = t.IsMuted("10.0.0.1");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->until, kNow + 3600);
  EXPECT_EQ(e->sourceAccount, 7);
  EXPECT_EQ(e->alts, (std::vector<int32_t>{8}));
  t.Mute("10.0.0.1", kNow + 3600, 9, "same end", "Bora");
  EXPECT_EQ(t.IsMuted("10.0.0.1")->sourceAccount, 7) << "an equal end keeps the entry";
  t.Mute("10.0.0.1", kNow + 86400, 9, "longer", "Bora");
  e = t.IsMuted("10.0.0.1");
  EXPECT_EQ(e->sourceAccount, 9);
  EXPECT_TRUE(e->alts.empty()) << "the new entry forgets the alternates";
  // Nothing for an empty address or an end not in the future.
  t.Mute("", kNow + 60, 1, "x", "y");
  t.Mute("10.0.0.2", kNow, 1, "x", "y");
  EXPECT_FALSE(t.IsMuted("10.0.0.2"));
  EXPECT_FALSE(t.IsMuted(""));
}

TEST_F(ChatIpMutes, ReasonsAreCleanedAlternatesAreKeptOnceAndNeverTheSource) {
  auto& t = table();
  t.Mute("::1", kNow + 600, 5, "bad\tword\r\nagain", "St\naff");
  t.AddAlt("::1", 5);
  t.AddAlt("::1", 6);
  t.AddAlt("::1", 6);
  t.AddAlt("::1", 0);
  t.AddAlt("::2", 6);
  auto e = t.IsMuted("::1");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->reason, "bad word  again");
  EXPECT_EQ(e->by, "St aff");
  EXPECT_EQ(e->ip, "::1");
  EXPECT_EQ(e->alts, (std::vector<int32_t>{6}));
  EXPECT_EQ(FileText(), "\xEF\xBB\xBF::1\t1800000600\t5\tbad word  again\tSt aff\t6\n");
}

TEST_F(ChatIpMutes, UnmutingASourceLiftsEveryAddressAndReturnsAllAlternates) {
  auto& t = table();
  t.Mute("1.1.1.1", kNow + 600, 5, "r", "b");
  t.Mute("2.2.2.2", kNow + 600, 5, "r", "b");
  t.Mute("3.3.3.3", kNow + 600, 6, "r", "b");
  t.AddAlt("1.1.1.1", 11);
  t.AddAlt("2.2.2.2", 12);
  t.AddAlt("2.2.2.2", 11);
  auto alts = t.UnmuteBySource(5);
  std::sort(alts.begin(), alts.end());
  EXPECT_EQ(alts, (std::vector<int32_t>{11, 11, 12}));
  EXPECT_FALSE(t.IsMuted("1.1.1.1"));
  EXPECT_FALSE(t.IsMuted("2.2.2.2"));
  EXPECT_TRUE(t.IsMuted("3.3.3.3"));
  EXPECT_TRUE(t.UnmuteBySource(0).empty());
}

TEST_F(ChatIpMutes, AnExpiredEntryIsDroppedAndTheFileRewritten) {
  auto& t = table();
  t.Mute("4.4.4.4", kNow + 60, 5, "r", "b");
  t.Mute("5.5.5.5", kNow + 600, 6, "r", "b");
  w->utc().Advance(std::chrono::seconds(60));
  EXPECT_FALSE(t.IsMuted("4.4.4.4"));
  EXPECT_EQ(FileText(), "\xEF\xBB\xBF" "5.5.5.5\t1800000600\t6\tr\tb\t\n");
}

TEST_F(ChatIpMutes, TheFileDropsBadLinesAndRoundTripsWithOrWithoutItsMark) {
  for (const bool bom : {true, false}) {
    SCOPED_TRACE(bom ? "with the mark" : "without the mark");
    test::WriteText(file(), std::string(bom ? "\xEF\xBB\xBF" : "") +
                                "6.6.6.6\t1800000900\t5\tfour fields\n"  // four fields: dropped
                                "7.7.7.7\t1799999999\t5\tpast\tb\t\n"     // ended: dropped
                                "8.8.8.8\tsoon\t5\tnan\tb\t\n"            // no number: dropped
                                "9.9.9.9\t1800000900\tx\tkept\tAyla\t3,x,0,4\r\n"
                                "9.9.9.9\t1800000950\t7\tlater line wins\tBora\t\n"
                                "1.2.3.4\t1800000900\t8\treason\tby\n");
    Fresh();
    auto& t = table();
    EXPECT_FALSE(t.IsMuted("6.6.6.6"));
    EXPECT_FALSE(t.IsMuted("7.7.7.7"));
    EXPECT_FALSE(t.IsMuted("8.8.8.8"));
    auto e = t.IsMuted("9.9.9.9");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->until, 1800000950);
    EXPECT_EQ(e->sourceAccount, 7);
    auto f = t.IsMuted("1.2.3.4");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->alts.empty());
    t.AddAlt("1.2.3.4", 21);
    EXPECT_EQ(FileText(),
              "\xEF\xBB\xBF" "1.2.3.4\t1800000900\t8\treason\tby\t21\n9.9.9.9\t1800000950\t7\tlater line wins\tBora\t\n");
    // The table comes back whole in a fresh world.
    Fresh();
    EXPECT_EQ(table().IsMuted("1.2.3.4")->alts, (std::vector<int32_t>{21}));
    EXPECT_EQ(table().IsMuted("9.9.9.9")->reason, "later line wins");
  }
  {
    // A source that is not a number reads as account 0; its parsed alternates stay.
    test::WriteText(file(), "9.9.9.9\t1800000900\tx\tkept\tAyla\t3,x,0,4\n");
    Fresh();
    auto e = table().IsMuted("9.9.9.9");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sourceAccount, 0);
    EXPECT_EQ(e->alts, (std::vector<int32_t>{3, 4}));
  }
}

TEST_F(ChatIpMutes, AWriterStoppedBeforeItsRenameLosesNoMute) {
  table().Mute("1.1.1.1", kNow + 600, 5, "first", "b");
  table().Mute("2.2.2.2", kNow + 600, 6, "second", "b");
  const std::string saved = FileText();
  // Stopped after writing the temporary file: the old file still stands.
  test::WriteText(AtomicFileUtility::TmpPath(file().string()), "\xEF\xBB\xBF" "3.3.3.3\t18000");
  Fresh();
  EXPECT_TRUE(table().IsMuted("1.1.1.1"));
  EXPECT_TRUE(table().IsMuted("2.2.2.2"));
  EXPECT_FALSE(table().IsMuted("3.3.3.3"));
  // Stopped after the old file became the backup: the backup is read.
  std::filesystem::remove(file());
  test::WriteText(AtomicFileUtility::BakPath(file().string()), saved);
  Fresh();
  EXPECT_TRUE(table().IsMuted("1.1.1.1"));
  EXPECT_TRUE(table().IsMuted("2.2.2.2"));
  // The next save writes the file again, with the previous one as its backup.
  table().Mute("4.4.4.4", kNow + 600, 7, "fourth", "b");
  EXPECT_NE(FileText().find("4.4.4.4"), std::string::npos);
  EXPECT_NE(FileText().find("1.1.1.1"), std::string::npos);
}

TEST_F(ChatIpMutes, TheStaticOperationsUseTheCurrentWorld) {
  engine::World::Scope s(*w);
  ChatIpMute::Mute("5.5.5.5", kNow + 600, 5, "r", "Sistem");
  ChatIpMute::AddAlt("5.5.5.5", 6);
  EXPECT_EQ(ChatIpMute::IsMuted("5.5.5.5")->alts, (std::vector<int32_t>{6}));
  EXPECT_EQ(ChatIpMute::UnmuteBySource(5), (std::vector<int32_t>{6}));
  EXPECT_FALSE(ChatIpMute::IsMuted("5.5.5.5"));
}

}  // namespace
}  // namespace tdw
