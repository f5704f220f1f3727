#include "game/common/PlayerSaveUtility.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/AtomicFileUtility.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

using namespace tdw;
using tdw::test::ReadText;
using tdw::test::TempDir;
using tdw::test::WriteText;
namespace fs = std::filesystem;
using PSU = PlayerSaveUtility;

namespace {

// A server world over one data folder; Restart() drops the world and starts a new one on the
// same folder, as a server restart does.
class SaveStoreTest : public ::testing::Test {
 protected:
  SaveStoreTest() { Start(); }
  ~SaveStoreTest() override { Stop(); }
  void Start() {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    o.batchMode = true;
    world_ = std::make_unique<engine::World>(o);
    scope_ = std::make_unique<engine::World::Scope>(*world_);
    world_->EnableLogCapture(true);
  }
  void Stop() {
    scope_.reset();
    world_.reset();
  }
  void Restart() {
    ASSERT_TRUE(PSU::FlushAllAndWait(10000));
    Stop();
    Start();
  }
  void Step(double dt = 0.1) { world_->Step(dt); }
  std::string FileOf(int id) { return PSU::FilePath(id); }
  // Waits for the reader, a frame at a time, until the account's login load is in memory (a
  // read overtaken on its way is asked again, so a few rounds may be needed).
  bool LoadUntilReady(int id) {
    for (int round = 0; round < 8; ++round) {
      if (PSU::IsLoadReady(id)) return true;
      if (!PSU::WaitForLoadReads(30000)) return false;
      Step();
    }
    return PSU::IsLoadReady(id);
  }

  TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;
};

// Holds the login reader right after its first read of one account until released (or the
// gate goes): the text it read is then on its way while the main thread goes on.
class ReadGate {
 public:
  explicit ReadGate(int accountId) : shared_(std::make_shared<Shared>()) {
    shared_->accountId = accountId;
    shared_->go = shared_->release.get_future().share();
    PSU::SetLoadReadHook([sh = shared_](int id) {
      if (id != sh->accountId || sh->taken.exchange(true)) return;
      sh->read.set_value();
      sh->go.wait();
    });
    readDone_ = shared_->read.get_future();
  }
  ~ReadGate() { Release(); }
  bool WaitUntilRead() { return readDone_.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
  void Release() {
    if (!std::exchange(released_, true)) shared_->release.set_value();
  }

 private:
  struct Shared {
    int accountId = 0;
    std::atomic<bool> taken{false};
    std::promise<void> read, release;
    std::shared_future<void> go;
  };
  std::shared_ptr<Shared> shared_;
  std::future<void> readDone_;
  bool released_ = false;
};

TEST(SaveStoreFormat, EscapingRoundTrips) {
  struct Case {
    std::string value, escaped, readBack;
  };
  const Case cases[] = {
      {"a\\b\nc\r", "a\\\\b\\nc", "a\\b\nc"},
      {"tab\there\tand", "tab\there\tand", "tab\there\tand"},
      {"", "", ""},
      {"ünï 🚢 çğış", "ünï 🚢 çğış", "ünï 🚢 çğış"},
      {"\\n literal", "\\\\n literal", "\\n literal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PSU::EscapeValue(c.value), c.escaped) << c.value;
    EXPECT_EQ(PSU::UnescapeValue(c.escaped), c.readBack) << c.value;
  }
  // A lone or unknown escape stays literal.
  EXPECT_EQ(PSU::UnescapeValue("x\\"), "x\\");
  EXPECT_EQ(PSU::UnescapeValue("\\t\\q"), "\\t\\q");
}

TEST(SaveStoreFormat, NumberTextsReadBackExactly) {
  for (float f : {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 1e15f, -3.4028235e38f, 1.17549435e-38f, 1e-45f, 123456.789f}) {
    float back = 0;
    ASSERT_TRUE(PSU::TryParseFloat(PSU::FloatText(f), back)) << PSU::FloatText(f);
    EXPECT_EQ(back, f) << PSU::FloatText(f);
    EXPECT_EQ(PSU::FloatText(f).find(','), std::string::npos);
  }
  struct Parse {
    const char* text;
    bool ok;
    int64_t value;
  };
  const Parse ints[] = {{" -3 ", true, -3}, {"+4", true, 4}, {"12.5", false, 0}, {"", false, 0},
                        {"1 2", false, 0},  {"--1", false, 0}, {"99999999999", true, 99999999999}};
  for (const Parse& p : ints) {
    int64_t v = 0;
    EXPECT_EQ(PSU::TryParseInt(p.text, v), p.ok) << p.text;
    if (p.ok) {
      EXPECT_EQ(v, p.value) << p.text;
    }
  }
  float f = 0;
  EXPECT_TRUE(PSU::TryParseFloat(" 1.5E+3 ", f));
  EXPECT_EQ(f, 1500.0f);
  EXPECT_FALSE(PSU::TryParseFloat("1,5", f));
}

TEST(SaveStoreFormat, AmountMapKeysAreCleaned) {
  EXPECT_EQ(PSU::CleanKey("  iron|bar;\t "), "ironbar");
  EXPECT_EQ(PSU::CleanKey("   "), "");
  EXPECT_EQ(PSU::CleanKey(std::string(80, 'k')), std::string(64, 'k'));
  EXPECT_EQ(PSU::ClampAmount(-5), 0);
  EXPECT_EQ(PSU::ClampAmount(250000000), 100000000);
}

TEST_F(SaveStoreTest, PathsAndAccountKey) {
  EXPECT_EQ(PSU::FilePath(42), (dir_.path() / "players" / "player_42.dat").string());
  EXPECT_EQ(PSU::AccountKey(42, "Hp"), "S1_WIPE_2026_05_06_42_Hp");
}

TEST_F(SaveStoreTest, AwkwardValuesSurviveARestartInTheFileFormat) {
  PSU::SaveString(7, "Text", "a\\b\nc\r");
  PSU::SaveString(7, "Tabs", "x\ty\tz");
  PSU::SaveString(7, "Unicode", "Kaptan Çağrı 🚢");
  PSU::SaveString(7, "Empty", "");
  PSU::SaveInt(7, "Hp", -250);
  PSU::SaveLong(7, "Gold", 9000000000LL);
  PSU::SaveFloat(7, "PosX", 0.1f);
  PSU::SaveString(7, "Gold\tX", "cleaned");
  PSU::Flush(7);
  Restart();
  EXPECT_EQ(PSU::LoadString(7, "Text", "?"), "a\\b\nc");
  EXPECT_EQ(PSU::LoadString(7, "Tabs", "?"), "x\ty\tz");
  EXPECT_EQ(PSU::LoadString(7, "Unicode", "?"), "Kaptan Çağrı 🚢");
  EXPECT_EQ(PSU::LoadString(7, "Empty", "?"), "");
  EXPECT_EQ(PSU::LoadString(7, "Missing", "?"), "?");
  EXPECT_EQ(PSU::LoadInt(7, "Hp", 0), -250);
  EXPECT_EQ(PSU::LoadLong(7, "Gold", 0), 9000000000LL);
  EXPECT_EQ(PSU::LoadInt(7, "Gold", -1), -1) << "out of range for 32 bits";
  EXPECT_EQ(PSU::LoadFloat(7, "PosX", 0), 0.1f);
  EXPECT_EQ(PSU::LoadString(7, "GoldX", "?"), "cleaned");
  EXPECT_FALSE(PSU::HasKey(7, "Gold\tX"));
  // Keys in the order they were first saved; the last line ends with a line feed.
  EXPECT_EQ(ReadText(FileOf(7)),
            "Text\ta\\\\b\\nc\nTabs\tx\ty\tz\nUnicode\tKaptan Çağrı 🚢\nEmpty\t\nHp\t-250\nGold\t9000000000\n"
            "PosX\t0.1\nGoldX\tcleaned\n");
}

TEST_F(SaveStoreTest, ParsingSkipsBadLinesAndKeepsLaterDuplicates) {
  WriteText(FileOf(3), "A\t1\r\n\r\n   \nno tab here\n\tnokey\nA\t2\rB\tb\n");
  EXPECT_EQ(PSU::LoadInt(3, "A", 0), 2);
  EXPECT_EQ(PSU::LoadString(3, "B", ""), "b");
  EXPECT_FALSE(PSU::HasKey(3, "no tab here"));
  EXPECT_EQ(PSU::LoadInt(3, "A\t", 5), 5);
}

TEST_F(SaveStoreTest, ManyKeysKeepTheirOrderAndValuesAsTheAccountGrowsAndAfterARestart) {
  // Enough keys to grow the lookup several times, before and after a reload; keys that share
  // a long prefix and keys that differ only at the end.
  constexpr int kKeys = 300;
  auto key = [](int i) { return fmt::format("Quest_Progress_Voyage_{}", i); };
  std::string expected;
  for (int i = 0; i < kKeys; ++i) {
    PSU::SaveInt(11, key(i), i);
    expected += fmt::format("{}\t{}\n", key(i), i);
  }
  for (int i = 0; i < kKeys; i += 7) PSU::SaveInt(11, key(i), -i);  // overwritten: same place in the file
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(PSU::LoadInt(11, key(i), 1), i % 7 == 0 ? -i : i) << key(i);
  EXPECT_FALSE(PSU::HasKey(11, key(kKeys)));
  EXPECT_FALSE(PSU::HasKey(11, "Quest_Progress_Voyage_"));
  PSU::Flush(11);
  Restart();
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(PSU::LoadInt(11, key(i), 1), i % 7 == 0 ? -i : i) << key(i);
  PSU::SaveInt(11, "Added", 1);  // a key after the reload goes to the end
  PSU::Flush(11);
  Restart();
  std::string text = ReadText(FileOf(11));
  for (int i = 0; i < kKeys; i += 7) {
    const std::string from = fmt::format("{}\t{}\n", key(i), i);
    expected.replace(expected.find(from), from.size(), fmt::format("{}\t{}\n", key(i), -i));
  }
  EXPECT_EQ(text, expected + "Added\t1\n");
}

// The compact map against a plain list of the same changes: values that grow past their room
// and move, shrink back, and grow again until the text is packed; every value reads back, the
// order is the keys' first entry, and the left-behind room stays bounded.
TEST(SaveStoreAccount, ValuesThatGrowAndShrinkReadBackInOrderAndTheRoomStaysBounded) {
  PSU::Account account;
  std::vector<std::pair<std::string, std::string>> expected;
  auto set = [&](const std::string& key, const std::string& value) {
    auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == key; });
    const bool changed = it == expected.end() || it->second != value;
    if (it == expected.end()) expected.emplace_back(key, value);
    else it->second = value;
    EXPECT_EQ(account.Set(key, value), changed) << key;
  };
  auto check = [&](int round) {
    std::vector<std::pair<std::string, std::string>> seen;
    account.ForEach([&](std::string_view k, std::string_view v) { seen.emplace_back(k, v); });
    ASSERT_EQ(seen, expected) << "round " << round;
    for (const auto& [k, v] : expected) ASSERT_EQ(account.Find(k), std::optional<std::string_view>(v)) << k;
    EXPECT_FALSE(account.Find("Item_absent").has_value());
  };
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 60; ++i) {
      const std::string key = fmt::format("Item_{}", i);
      // Short numbers most rounds, a long text every fifth round for a third of the keys.
      const bool longText = round % 5 == 4 && i % 3 == 0;
      set(key, longText ? std::string(static_cast<size_t>(40 + round * 3 + i), static_cast<char>('a' + i % 26))
                        : std::to_string(round * 1000 + i));
    }
    if (round % 10 == 0) set(fmt::format("Added_{}", round), "");
    check(round);
  }
  size_t liveBytes = 0;
  for (const auto& [k, v] : expected) liveBytes += k.size() + v.size();
  account.Trim();
  EXPECT_LT(account.HeapBytes(), 4 * liveBytes + 64 * expected.size());
  // A copy reads the same and changes on its own.
  PSU::Account copy = account;
  EXPECT_TRUE(copy.Set("Item_0", "changed"));
  EXPECT_EQ(account.Find("Item_0"), std::optional<std::string_view>(expected.front().second));
}

TEST_F(SaveStoreTest, LoadsFallBackToDefaults) {
  PSU::SaveString(5, "F", "12.5");
  PSU::SaveString(5, "S", "7");
  EXPECT_EQ(PSU::LoadInt(5, "F", -1), -1);
  EXPECT_EQ(PSU::LoadFloat(5, "S", 0), 7.0f);
  EXPECT_EQ(PSU::LoadFloat(5, "none", 2.5f), 2.5f);
}

TEST_F(SaveStoreTest, UnchangedSaveDoesNotMarkDirty) {
  PSU::SaveInt(8, "Hp", 10);
  PSU::FlushNow(8);
  EXPECT_FALSE(PSU::IsDirty(8));
  PSU::SaveInt(8, "Hp", 10);
  EXPECT_FALSE(PSU::IsDirty(8));
  PSU::SaveInt(8, "Hp", 11);
  EXPECT_TRUE(PSU::IsDirty(8));
}

TEST_F(SaveStoreTest, AmountMaps) {
  PSU::SaveString(9, "Raw", "a|5;b|x;c|-3;|4;d|7|8;;");
  EXPECT_EQ(PSU::LoadIntDictionary(9, "Raw"), (std::map<std::string, int>{{"a", 5}}));
  PSU::SaveIntDictionary(9, "Mix", {{"iron", 3}, {"bronze", 0}, {"gold", 250000000}, {" | ", 4}, {"neg", -1}});
  EXPECT_EQ(PSU::LoadString(9, "Mix", ""), "iron|3;gold|100000000;");
  std::vector<std::pair<std::string, int>> many;
  for (int i = 0; i < 250; ++i) many.emplace_back("k" + std::to_string(i), i + 1);
  PSU::SaveIntDictionary(9, "Many", many);
  auto loaded = PSU::LoadIntDictionary(9, "Many");
  EXPECT_EQ(loaded.size(), 200u);
  EXPECT_TRUE(loaded.contains("k199"));
  EXPECT_FALSE(loaded.contains("k200"));
  EXPECT_TRUE(PSU::LoadIntDictionary(9, "Absent").empty());
}

TEST_F(SaveStoreTest, GuardedSavesNeverLowerAValue) {
  auto& audit = ServerAuditLog::For(*world_);
  PSU::SaveLong(4, "TotalXp", 100);
  PSU::SaveLongGuarded(4, "TotalXp", 90);
  EXPECT_EQ(PSU::LoadLong(4, "TotalXp", 0), 100);
  EXPECT_TRUE(world_->LogContains("ROLLBACK ENGELLENDİ: accountId=4 category=TotalXp yeniDeğer=90 < mevcutDeğer=100"));
  auto events = audit.Latest(10, nullptr);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, "save.rollback_blocked");
  EXPECT_EQ(events[0].severity, AuditSeverity::Warn);
  EXPECT_EQ(events[0].actor, "system");
  EXPECT_EQ(events[0].message, "TotalXp: 100 -> 90 yazılmak istendi, ENGELLENDİ");
  EXPECT_EQ(events[0].dataJson, R"({"category":"TotalXp","existing":100,"attempted":90})");

  PSU::SaveIntGuarded(4, "ElitePoint", 5);  // absent counts as 0
  PSU::SaveIntGuarded(4, "ElitePoint", 5);
  PSU::SaveIntGuarded(4, "ElitePoint", 6);
  EXPECT_EQ(PSU::LoadInt(4, "ElitePoint", 0), 6);
  PSU::SaveIntGuarded(4, "ElitePoint", -1);
  EXPECT_EQ(PSU::LoadInt(4, "ElitePoint", 0), 6);
  EXPECT_EQ(audit.TotalEvents(), 2);
}

TEST_F(SaveStoreTest, PumpSerialisesAtMostTwiceASecondPerAccount) {
  PSU::SaveInt(1, "Hp", 1);
  PSU::Flush(1);
  EXPECT_TRUE(PSU::IsQueued(1));
  ASSERT_NE(world_->Find("[PlayerSaveFlushPump]"), nullptr);
  Step(0.1);  // first pass serialises at once
  EXPECT_FALSE(PSU::IsQueued(1));
  std::string pending;
  EXPECT_TRUE(AtomicFileUtility::TryGetPending(FileOf(1), pending) || fs::exists(FileOf(1)));
  PSU::SaveInt(1, "Hp", 2);
  PSU::Flush(1);
  int frames = 0;
  while (PSU::IsQueued(1)) {
    Step(0.1);
    ++frames;
    ASSERT_LT(frames, 20);
  }
  // Serialised at 0.1 s; flushed again in the same second: the next pass at least 0.5 s
  // later takes it, five frames of 0.1 s after the first.
  EXPECT_EQ(frames, 5);
  ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  EXPECT_EQ(ReadText(FileOf(1)), "Hp\t2\n");
}

TEST_F(SaveStoreTest, UnforcedPassKeepsItsBudgetForcedPassTakesAll) {
  double fakeMs = 0;
  PSU::SetBudgetClock([&] { return fakeMs += 1.0; });  // every look at the clock costs 1 ms
  for (int id = 1; id <= 50; ++id) {
    PSU::SaveInt(id, "V", id);
    PSU::Flush(id);
  }
  PSU::PumpFlushes(false);
  // Start at 1 ms; accounts at 2 and 3 ms are within 2 ms, the look at 4 ms stops the pass.
  EXPECT_EQ(PSU::QueuedCount(), 47u);
  PSU::PumpFlushes(true);
  EXPECT_EQ(PSU::QueuedCount(), 0u);
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  EXPECT_EQ(ReadText(FileOf(50)), "V\t50\n");
  PSU::SetBudgetClock(nullptr);
}

TEST_F(SaveStoreTest, ReleaseThenReloadSeesTheWritersPendingText) {
  tdw::test::WriterStall stall(AtomicFileUtility::For(*world_));
  PSU::SaveString(11, "Name", "first");
  PSU::FlushNow(11);
  PSU::ReleaseFromMemory(11);
  EXPECT_FALSE(fs::exists(FileOf(11))) << "the writer is stalled";
  EXPECT_EQ(PSU::LoadString(11, "Name", "?"), "first");
  PSU::SaveString(11, "Name", "second");
  PSU::Flush(11);
  PSU::ReleaseFromMemory(11);  // queued: written at once
  EXPECT_EQ(PSU::LoadString(11, "Name", "?"), "second");
  stall.Release();
  Restart();
  EXPECT_EQ(PSU::LoadString(11, "Name", "?"), "second");
}

TEST_F(SaveStoreTest, ReleasingWritesOnlyChangedAccounts) {
  PSU::SaveInt(12, "Hp", 3);
  PSU::ReleaseFromMemory(12);  // dirty, never queued
  EXPECT_TRUE(world_->LogContains("accountId=12 bellekten bırakılırken kaydedilmemiş değişiklik vardı"));
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  EXPECT_EQ(ReadText(FileOf(12)), "Hp\t3\n");
  fs::remove(FileOf(12));
  fs::remove(FileOf(12) + ".bak");
  PSU::LoadInt(13, "Hp", 0);
  PSU::ReleaseFromMemory(13);  // clean
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  EXPECT_FALSE(fs::exists(FileOf(13)));
}

TEST_F(SaveStoreTest, BackupServesWhenTheFileIsMissing) {
  WriteText(FileOf(21) + ".bak", "Hp\t50\n");
  EXPECT_EQ(PSU::LoadInt(21, "Hp", 0), 50);
  WriteText(FileOf(22), "Hp\t70\n");
  WriteText(FileOf(22) + ".bak", "Hp\t60\n");
  EXPECT_EQ(PSU::LoadInt(22, "Hp", 0), 70);
}

// A crash right between the writer's two renames leaves only the backup: the account loads
// the previous complete version, and the next save writes a new file over nothing lost.
TEST_F(SaveStoreTest, SimulatedCrashBetweenWritesLosesNothingWritten) {
  PSU::SaveInt(23, "Gold", 100);
  PSU::FlushNow(23);
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  PSU::SaveInt(23, "Gold", 200);
  PSU::FlushNow(23);
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  const std::string file = FileOf(23);
  Stop();
  fs::rename(file, file + ".tmp");  // the newest version never got its name
  Start();
  EXPECT_EQ(PSU::LoadInt(23, "Gold", 0), 100);
  PSU::SaveInt(23, "Gold", 300);
  PSU::Flush(23);
  Restart();
  EXPECT_EQ(PSU::LoadInt(23, "Gold", 0), 300);
}

TEST_F(SaveStoreTest, UnreadableFileIsNeverOverwritten) {
  fs::create_directories(FileOf(31));  // exists, but reading it fails
  EXPECT_EQ(PSU::LoadInt(31, "Gold", -1), -1);
  EXPECT_TRUE(PSU::IsLoadFailed(31));
  EXPECT_TRUE(world_->LogContains("Dosya okuma hatası accountId=31"));
  for (int i = 0; i < 3; ++i) {
    PSU::SaveInt(31, "Gold", i);
    PSU::Flush(31);
    PSU::FlushNow(31);
  }
  ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  EXPECT_TRUE(fs::is_directory(FileOf(31)));
  EXPECT_FALSE(fs::exists(FileOf(31) + ".bak"));

  // Readable again later in the same session: the mark stays, so defaults the session began
  // with can't overwrite the real values.
  fs::remove(FileOf(31));
  WriteText(FileOf(31), "Gold\t5000\n");
  EXPECT_EQ(PSU::LoadInt(31, "Gold", -1), 5000);
  EXPECT_TRUE(PSU::IsLoadFailed(31));
  PSU::SaveInt(31, "Gold", 0);
  PSU::Flush(31);
  EXPECT_TRUE(world_->LogContains("accountId=31 için kayıt YAZILMADI"));
  ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  EXPECT_EQ(ReadText(FileOf(31)), "Gold\t5000\n");
  PSU::ReleaseFromMemory(31);
  EXPECT_FALSE(PSU::IsLoadFailed(31));
  EXPECT_EQ(PSU::LoadInt(31, "Gold", -1), 5000);
}

TEST_F(SaveStoreTest, LegacyPreferencesSeedAnAccountWithoutFile) {
  auto& prefs = world_->prefs();
  prefs.SetInt("Tidewatch_LastSession_44_HasSave", 1);
  prefs.SetFloat("Tidewatch_LastSession_44_PosX", 12.25f);
  prefs.SetFloat("Tidewatch_LastSession_44_PosY", -3.5f);
  prefs.SetInt("Tidewatch_LastSession_44_Hp", 880);
  prefs.SetInt("Player_Last_MapNumber_44", 17);
  EXPECT_EQ(PSU::LoadFloat(44, "PosX", 0), 12.25f);
  EXPECT_EQ(PSU::LoadFloat(44, "PosY", 0), -3.5f);
  EXPECT_EQ(PSU::LoadInt(44, "Hp", 0), 880);
  EXPECT_EQ(PSU::LoadInt(44, "MapNumber", 0), 17);
  EXPECT_FALSE(PSU::HasKey(44, "MapLayer"));
  EXPECT_EQ(PSU::LoadString(44, "HasSave", ""), "1");
  EXPECT_FALSE(PSU::IsDirty(44));
  prefs.SetInt("Tidewatch_LastSession_45_HasSave", 0);
  prefs.SetInt("Tidewatch_LastSession_45_Hp", 1);
  EXPECT_FALSE(PSU::HasKey(45, "Hp"));
}

TEST_F(SaveStoreTest, CopyAccountOnlyIntoAnEmptyOne) {
  PSU::SaveInt(51, "Gold", 5);
  PSU::SaveString(51, "Name", "n");
  PSU::SaveInt(52, "Other", 1);
  EXPECT_FALSE(PSU::CopyAccount(51, 52));
  EXPECT_FALSE(PSU::HasKey(52, "Gold"));
  EXPECT_FALSE(PSU::CopyAccount(51, 51));
  EXPECT_FALSE(PSU::CopyAccount(0, 53));
  EXPECT_FALSE(PSU::CopyAccount(54, 53)) << "empty source";
  EXPECT_TRUE(PSU::CopyAccount(51, 53));
  Restart();
  EXPECT_EQ(PSU::LoadInt(53, "Gold", 0), 5);
  EXPECT_EQ(PSU::LoadString(53, "Name", ""), "n");
}

TEST_F(SaveStoreTest, AccountIdBelowOneIsRefused) {
  PSU::SaveInt(0, "Hp", 5);
  PSU::SaveInt(-2, "Hp", 5);
  PSU::Flush(0);
  EXPECT_EQ(PSU::LoadInt(0, "Hp", -1), -1);
  ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  EXPECT_FALSE(fs::exists(FileOf(0)));
  EXPECT_TRUE(world_->LogContains("geçersiz accountId=0"));
}

TEST_F(SaveStoreTest, StopWritesQueuedAndUnqueuedChanges) {
  PSU::SaveInt(61, "Queued", 1);
  PSU::Flush(61);
  PSU::SaveInt(62, "NeverQueued", 2);
  EXPECT_TRUE(PSU::FlushAllAndWait(15000));
  EXPECT_EQ(ReadText(FileOf(61)), "Queued\t1\n");
  EXPECT_EQ(ReadText(FileOf(62)), "NeverQueued\t2\n");
}

TEST_F(SaveStoreTest, QuitHandsEverythingToTheWriterAndLaterFlushesAreSynchronous) {
  AtomicFileUtility::HookQuit(*world_);
  PSU::SaveInt(71, "A", 1);
  PSU::Flush(71);
  PSU::SaveInt(72, "B", 2);  // changed, not queued
  world_->RunQuit();
  EXPECT_EQ(ReadText(FileOf(71)), "A\t1\n");
  EXPECT_EQ(ReadText(FileOf(72)), "B\t2\n");
  PSU::SaveInt(71, "A", 3);
  PSU::Flush(71);
  EXPECT_EQ(ReadText(FileOf(71)), "A\t3\n");
}

TEST_F(SaveStoreTest, PumpSurvivesSceneLoadsAndIsRecreatedAfterDestruction) {
  world_->RegisterScene("Other", [](engine::World&) {});
  PSU::SetBudgetClock([] { return 0.0; });  // a slow machine must not split the pass
  PSU::SaveInt(81, "A", 1);
  PSU::Flush(81);
  auto* pump = world_->Find("[PlayerSaveFlushPump]");
  ASSERT_NE(pump, nullptr);
  world_->LoadSceneImmediate("Other");
  EXPECT_EQ(world_->Find("[PlayerSaveFlushPump]"), pump);
  world_->DestroyImmediate(pump);
  EXPECT_EQ(world_->Find("[PlayerSaveFlushPump]"), nullptr);
  PSU::SaveInt(82, "A", 1);
  PSU::Flush(82);
  EXPECT_NE(world_->Find("[PlayerSaveFlushPump]"), nullptr);
  Step();
  EXPECT_EQ(PSU::QueuedCount(), 0u);
}

// A login's load: nothing is read on the main thread, and what arrives is what a synchronous
// load would have found.
TEST_F(SaveStoreTest, LoginLoadReadsOffTheMainThreadAndFindsWhatASynchronousLoadWould) {
  world_->prefs().SetInt("Tidewatch_LastSession_94_HasSave", 1);
  world_->prefs().SetInt("Tidewatch_LastSession_94_Hp", 44);
  WriteText(FileOf(91), "Gold\t910\nName\tnine\\none\n");
  WriteText(FileOf(92) + ".bak", "Gold\t920\n");
  struct Case {
    int id;
    const char* key;
    const char* expected;  // nullptr: no such value
  };
  const Case cases[] = {
      {91, "Gold", "910"},  // the file
      {92, "Gold", "920"},  // only its backup
      {93, "Gold", nullptr},  // a new account
      {94, "Hp", "44"},  // a new account with values of the older preferences store
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(PSU::BeginLoad(c.id));
    EXPECT_FALSE(PSU::IsLoaded(c.id)) << "read on the reader, not here";
    ASSERT_TRUE(LoadUntilReady(c.id));
    EXPECT_TRUE(PSU::IsLoaded(c.id));
    EXPECT_FALSE(PSU::IsLoadFailed(c.id));
    EXPECT_EQ(PSU::LoadString(c.id, c.key, "-"), c.expected ? c.expected : "-");
    EXPECT_TRUE(PSU::BeginLoad(c.id)) << "in memory: ready at once";
  }
  EXPECT_EQ(PSU::LoadString(91, "Name", ""), "nine\none");

  // A write still on its way to the disk is the account's truth: no read is needed.
  tdw::test::WriterStall stall(AtomicFileUtility::For(*world_));
  PSU::SaveInt(91, "Gold", 911);
  PSU::FlushNow(91);
  PSU::ReleaseFromMemory(91);
  EXPECT_TRUE(PSU::BeginLoad(91));
  EXPECT_EQ(PSU::LoadInt(91, "Gold", 0), 911);
}

// An account changed and written while its login's read was on its way: the older text the
// reader brings back never replaces the newer one.
TEST_F(SaveStoreTest, AStaleLoginReadNeverWinsOverANewerWrite) {
  enum class After { Landed, StillQueued, StillInMemory };
  const After cases[] = {After::Landed, After::StillQueued, After::StillInMemory};
  int id = 100;
  for (After after : cases) {
    ++id;
    SCOPED_TRACE(id);
    WriteText(FileOf(id), "Gold\t100\n");
    {
      ReadGate gate(id);
      ASSERT_FALSE(PSU::BeginLoad(id));
      ASSERT_TRUE(gate.WaitUntilRead());  // the reader holds "Gold 100"
      // An offline credit meanwhile: loaded, changed, written.
      PSU::SaveInt(id, "Gold", PSU::LoadInt(id, "Gold", 0) + 200);
      PSU::FlushNow(id);
      std::optional<tdw::test::WriterStall> stall;
      if (after == After::StillQueued) stall.emplace(AtomicFileUtility::For(*world_));
      if (after == After::Landed) {
        ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
      }
      if (after != After::StillInMemory) PSU::ReleaseFromMemory(id);
      gate.Release();
      ASSERT_TRUE(LoadUntilReady(id));
      EXPECT_EQ(PSU::LoadInt(id, "Gold", 0), 300);
      PSU::SaveInt(id, "Xp", 1);
      PSU::Flush(id);
    }
    ASSERT_TRUE(PSU::FlushAllAndWait(10000));
    EXPECT_EQ(ReadText(FileOf(id)), "Gold\t300\nXp\t1\n");
  }
  Restart();
  for (int i = 101; i <= id; ++i) EXPECT_EQ(PSU::LoadInt(i, "Gold", 0), 300) << i;
}

TEST_F(SaveStoreTest, AFailedLoginReadLocksTheAccountsWritesAsASynchronousOneDoes) {
  fs::create_directories(FileOf(121));
  ASSERT_FALSE(PSU::BeginLoad(121));
  ASSERT_TRUE(LoadUntilReady(121));
  EXPECT_TRUE(PSU::IsLoadFailed(121));
  EXPECT_FALSE(PSU::IsLoaded(121));
  EXPECT_TRUE(world_->LogContains("Dosya okuma hatası accountId=121"));
  EXPECT_TRUE(PSU::BeginLoad(121)) << "a failed account is answered at once";
  PSU::SaveInt(121, "Gold", 1);
  PSU::Flush(121);
  ASSERT_TRUE(PSU::FlushAllAndWait(10000));
  EXPECT_TRUE(fs::is_directory(FileOf(121)));
  EXPECT_FALSE(fs::exists(FileOf(121) + ".bak"));
}

// A login that stops asking (its connection left): the load is dropped and what the reader
// brings back later is thrown away, not kept in memory.
TEST_F(SaveStoreTest, ALoginLoadNoOneWaitsForIsDropped) {
  WriteText(FileOf(131), "Gold\t5\n");
  WriteText(FileOf(132), "Gold\t6\n");
  ReadGate gate(131);
  ASSERT_FALSE(PSU::BeginLoad(131));
  ASSERT_TRUE(gate.WaitUntilRead());
  for (int frame = 0; frame < 3; ++frame) Step();  // nobody asks after it
  EXPECT_FALSE(PSU::IsLoadInFlight(131));
  gate.Release();
  // The reader answers in order: once the next account is in, the dropped read came back.
  ASSERT_FALSE(PSU::BeginLoad(132));
  ASSERT_TRUE(LoadUntilReady(132));
  EXPECT_FALSE(PSU::IsLoaded(131));
  EXPECT_EQ(PSU::LoadInt(132, "Gold", 0), 6);
  // Asked again later: read afresh.
  ASSERT_FALSE(PSU::BeginLoad(131));
  ASSERT_TRUE(LoadUntilReady(131));
  EXPECT_EQ(PSU::LoadInt(131, "Gold", 0), 5);
}

}  // namespace
