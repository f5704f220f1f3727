// The bokor's usage ledger: records and the file they write, the console's JSON with its
// chances, names that would break JSON, a pending write read before the file, and a file that
// does not read, which is kept aside before the next record replaces it.
#include "game/items/BokorUsageLedger.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

constexpr int64_t kNowUnix = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

// Gives each test its own data directory and a world with a fixed clock. The scope makes that
// world current, which is how the ledger's static calls find their file and their time.
class LedgerTest : public ::testing::Test {
 protected:
  LedgerTest() : world_(Options()), scope_(world_) {
    world_.EnableLogCapture(true);
    world_.utc().SetFixedUnixSeconds(kNowUnix);
  }
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    o.batchMode = true;
    return o;
  }
  std::filesystem::path File() const { return dir_.path() / "bokor" / "bokor_usage.json"; }
  // Records reach the disk through the asynchronous writer, so the file is read only after a
  // flush. The check is an EXPECT because ASSERT macros cannot be used in a function that returns
  // a value.
  nlohmann::json Saved() {
    EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(5000));
    return nlohmann::json::parse(test::ReadText(File()));
  }

  // The order matters: Options() reads dir_ while world_ is being built, and destruction runs in
  // reverse, so the world goes before its directory.
  test::TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
};

TEST_F(LedgerTest, RecordsReplaceTotalsKeepNamesAndWriteRowsInOrder) {
  // Account numbers of zero or below are ignored: they add no row and start no write.
  BokorUsageLedger::Record(0, "Nobody", 5);
  BokorUsageLedger::Record(-3, "Nobody", 5);
  EXPECT_TRUE(BokorUsageLedger::Rows().empty());
  EXPECT_FALSE(std::filesystem::exists(File()));

  BokorUsageLedger::Record(9, "Deniz", 3);
  BokorUsageLedger::Record(4, "Kaptan", 1);
  world_.utc().SetFixedUnixSeconds(kNowUnix + 60);
  BokorUsageLedger::Record(9, "", 10);  // the total is replaced, the name kept
  EXPECT_EQ(BokorUsageLedger::UsedBy(9), 10);
  EXPECT_EQ(BokorUsageLedger::UsedBy(4), 1);
  EXPECT_EQ(BokorUsageLedger::UsedBy(5), 0);

  const std::string text = (AtomicFileUtility::FlushPendingWrites(5000), test::ReadText(File()));
  // The ordered type keeps the file's own key order, so the dumps below also pin the field order.
  // Rows stay in the order first recorded, 9 before 4, and an update does not move them.
  const auto j = nlohmann::ordered_json::parse(text);
  ASSERT_EQ(j.size(), 1u);
  const auto& rows = j.at("rows");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dump(), R"({"acc":9,"name":"Deniz","used":10,"lastUnix":1800000060})");
  EXPECT_EQ(rows[1].dump(), R"({"acc":4,"name":"Kaptan","used":1,"lastUnix":1800000000})");
  EXPECT_NE(text.find("\n  \"rows\""), std::string::npos);  // indented
}

TEST_F(LedgerTest, TheConsoleJsonGivesEachAccountsShare) {
  EXPECT_EQ(BokorUsageLedger::Json(), R"({"total":0,"rows":[]})");
  BokorUsageLedger::Record(1, "Az", 10);
  BokorUsageLedger::Record(2, "Çok", 30);
  BokorUsageLedger::Record(3, "Hiç", 0);
  // The console list is sorted by use, largest first, and leaves out accounts with none. Account 2
  // has 30 of 40, which is 75 percent.
  EXPECT_EQ(BokorUsageLedger::Json(),
            R"({"total":40,"rows":[{"acc":2,"name":"Çok","used":30,"chance":75,"last":1800000000},)"
            R"({"acc":1,"name":"Az","used":10,"chance":25,"last":1800000000}]})");

  struct Case {
    int64_t used, total;
    const char* chance;
  };
  // Percentages are rounded to three decimals and lose trailing zeros: 1 of 8 gives 12.5, while 1
  // of 1,000,000 is 0.0001 percent and becomes 0. A zero total gives 0 instead of a division.
  for (Case c : {Case{1, 3, "33.333"}, Case{2, 3, "66.667"}, Case{1, 8, "12.5"}, Case{5, 0, "0"}, Case{7, 7, "100"},
                 Case{1, 1'000'000, "0"}})
    EXPECT_EQ(BokorUsageLedger::Chance(c.used, c.total), c.chance) << c.used << "/" << c.total;
}

TEST_F(LedgerTest, AnyNameStaysValidJsonInTheFileAndTheConsole) {
  const std::string names[] = {"Kaptan \"Kara\" Sakal", "iki\nsatır\ttab\\", std::string("bozuk\xff\xfe bayt"),
                               std::string("ayraç\xe2\x80\xa8son")};
  for (int i = 0; i < 4; ++i) BokorUsageLedger::Record(i + 1, names[i], i + 1);
  const auto console = nlohmann::json::parse(BokorUsageLedger::Json());
  ASSERT_EQ(console.at("rows").size(), 4u);
  const auto file = Saved();
  ASSERT_EQ(file.at("rows").size(), 4u);
  // Only the first two names are compared. The third holds bytes that are not UTF-8, which the
  // writer replaces, so it cannot come back unchanged.
  EXPECT_EQ(file["rows"][0]["name"], names[0]);
  EXPECT_EQ(file["rows"][1]["name"], names[1]);
  EXPECT_EQ(BokorUsageLedger::Json().find('\n'), std::string::npos);
  // U+2028 ends a line in older JavaScript, so the console text must carry it as an escape, not as
  // raw bytes.
  EXPECT_NE(BokorUsageLedger::Json().find("\\u2028"), std::string::npos);
}

// The file text is written row by row; it must be exactly the library's indented document.
TEST(LedgerFileText, IsTheLibrarysIndentedDocument) {
  using Row = BokorUsageLedger::Row;
  // The cases cover an empty list, characters that need escaping, an empty name, negative numbers,
  // the largest account and time values, and bytes that are not UTF-8.
  const std::vector<std::vector<Row>> cases = {
      {},
      {{1, "Deniz", 3, 1800000000}},
      {{7, "Kara \"Sakal\"\n\t\\", 9'000'000'000'000, -1}, {2'147'483'647, "", 0, 0}},
      {{3, std::string("bozuk\xff\xfe"), 1, 2}, {4, "ayraç\xe2\x80\xa8", -5, 9'223'372'036'854'775'807}},
  };
  for (const auto& rows : cases) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& r : rows)
      list.push_back({{"acc", r.acc}, {"name", r.name}, {"used", r.used}, {"lastUnix", r.lastUnix}});
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["rows"] = std::move(list);
    // The arguments ask for two-space indentation, non-ASCII text left as it is, and invalid bytes
    // replaced; the library's default handler would throw on them.
    EXPECT_EQ(BokorUsageLedger::FileText(rows), doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
        << rows.size() << " rows";
  }
}

TEST_F(LedgerTest, APendingWriteIsReadBeforeTheFile) {
  test::WriteText(File(), R"({"rows":[{"acc":5,"name":"Eski","used":1,"lastUnix":1}]})");
  // While the writer is stalled the new text stays pending and the disk still says 1, so an answer
  // of 8 can only come from the pending write.
  test::WriterStall stall(AtomicFileUtility::For(world_));
  AtomicFileUtility::WriteAtomicAsync(File().string(),
                                      R"({"rows":[{"acc":5,"name":"Yeni","used":8,"lastUnix":2}]})");
  EXPECT_EQ(BokorUsageLedger::UsedBy(5), 8);
  ASSERT_EQ(BokorUsageLedger::Rows().size(), 1u);
  EXPECT_EQ(BokorUsageLedger::Rows()[0].name, "Yeni");
}

TEST_F(LedgerTest, AFileThatDoesNotReadIsKeptAsideAndTheReadRowsStay) {
  // The second row's text in place of a number is the fault; account 5 stands before it and has
  // already been read.
  const std::string broken = R"({"rows":[{"acc":5,"name":"Deniz","used":4,"lastUnix":9},{"acc":6,"used":"many"}]})";
  test::WriteText(File(), broken);
  // This first ledger call loads the file, so the broken text is set aside before the new record
  // is written over it.
  BokorUsageLedger::Record(7, "Kaptan", 2);
  // The suffix is the world's fixed clock in UTC, which makes the name predictable here.
  const auto kept = dir_.path() / "bokor" / "bokor_usage.json.unreadable-20270115_080000";
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_EQ(test::ReadText(kept), broken);
  EXPECT_TRUE(world_.LogContains("[BokorLedger] okunamadı: "));
  EXPECT_TRUE(world_.LogContains("bokor_usage.json.unreadable-20270115_080000 olarak saklandı"));
  // Mended: the rows read before the fault and the new one.
  const auto j = Saved();
  ASSERT_EQ(j.at("rows").size(), 2u);
  EXPECT_EQ(j["rows"][0]["acc"], 5);
  EXPECT_EQ(j["rows"][1]["acc"], 7);
}

TEST_F(LedgerTest, ANonJsonFileIsKeptAsideAndAFreshOneWritten) {
  test::WriteText(File(), "not json {");
  BokorUsageLedger::Record(3, "Deniz", 1);
  EXPECT_EQ(test::ReadText(dir_.path() / "bokor" / "bokor_usage.json.unreadable-20270115_080000"), "not json {");
  const auto j = Saved();
  // Nothing could be read from this text, so the new file holds just the new record.
  ASSERT_EQ(j.at("rows").size(), 1u);
  EXPECT_EQ(j["rows"][0]["name"], "Deniz");
}

}  // namespace
}  // namespace tdw
