// The voodoo-crate ledger is a server data file that may have been edited by hand or damaged:
// whatever is wrong in it is reported and dropped, the rest of it survives the next record.
#include "game/items/BokorUsageLedger.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

constexpr int64_t kNowUnix = 1'800'000'000;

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
  nlohmann::json Saved() {
    EXPECT_TRUE(AtomicFileUtility::FlushPendingWrites(5000));
    return nlohmann::json::parse(test::ReadText(File()));
  }

  test::TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
};

TEST_F(LedgerTest, AMistypedFieldIsReportedAndDefaultedAndTheRestIsKept) {
  test::WriteText(File(), R"({
    "5": {"name": "Deniz", "used": "many", "unix": 100},
    "6": {"name": 66, "used": 3, "unix": 200},
    "oops": {"name": "NoAccount", "used": 1, "unix": 1},
    "8": "not a row"
  })");
  ASSERT_NO_THROW(BokorUsageLedger::Record(7, "Kaptan", 2));
  const auto j = Saved();

  EXPECT_EQ(j["5"], (nlohmann::json{{"name", "Deniz"}, {"used", 0}, {"unix", 100}}));
  EXPECT_EQ(j["6"], (nlohmann::json{{"name", ""}, {"used", 3}, {"unix", 200}}));
  EXPECT_EQ(j["7"], (nlohmann::json{{"name", "Kaptan"}, {"used", 2}, {"unix", kNowUnix}}));
  EXPECT_FALSE(j.contains("oops"));
  EXPECT_FALSE(j.contains("8"));
  EXPECT_EQ(j.size(), 3u);

  for (const char* line : {"bokor/bokor_usage.json: 5.used: tam sayı olmalı, \"many\" yazılmış",
                           "bokor/bokor_usage.json: 6.name: metin olmalı, 66 yazılmış",
                           "bokor/bokor_usage.json: oops: hesap kimliğiyle bir nesne olmalı; satır atlandı",
                           "bokor/bokor_usage.json: 8: hesap kimliğiyle bir nesne olmalı; satır atlandı"})
    EXPECT_TRUE(world_.LogContains(line)) << line;
}

TEST_F(LedgerTest, AnUnreadableFileIsReportedAndStartsAfresh) {
  test::WriteText(File(), R"({"5": {"name": "Deniz", "used": 4)");
  ASSERT_NO_THROW(BokorUsageLedger::Record(9, "", 1));
  const auto j = Saved();
  EXPECT_EQ(j.size(), 1u);
  EXPECT_EQ(j["9"]["used"], 1);
  EXPECT_TRUE(world_.LogContains("bokor/bokor_usage.json: bir JSON nesnesi değil"));
}

}  // namespace
}  // namespace tdw
