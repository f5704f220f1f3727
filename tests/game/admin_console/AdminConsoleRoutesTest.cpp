// The console's routes answered on the main thread: the bokor ledger wrapped for the page,
// paths compared exactly, and request keys found whatever their letter case.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/admin_console/AdminConsoleServer.h"
#include "game/items/BokorUsageLedger.h"
#include "game/common/AtomicFileUtility.h"
#include "support/AuditFixture.h"

namespace tdw {
namespace {

using Job = AdminConsoleServer::Job;

class AdminConsoleRoutes : public test::AuditTest {
 protected:
  ~AdminConsoleRoutes() override { AtomicFileUtility::FlushPendingWrites(5000); }
  static Job Run(std::string method, std::string path) {
    Job job;
    job.method = std::move(method);
    job.path = std::move(path);
    AdminConsoleServer::Handle(job);
    return job;
  }
};

TEST_F(AdminConsoleRoutes, BokorWrapsTheLedger) {
  Job empty = Run("GET", "/api/bokor");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.responseJson, R"({"ok":true,"bokor":{"total":0,"rows":[]}})");

  BokorUsageLedger::Record(7, "Kara \"Sakal\"\n\xff", 30);
  BokorUsageLedger::Record(8, "Deniz", 10);
  Job job = Run("post", "/api/bokor");  // any method letter case
  EXPECT_EQ(job.status, 200);
  ASSERT_TRUE(job.responseJson.has_value());
  const auto answer = nlohmann::ordered_json::parse(*job.responseJson);
  EXPECT_EQ(answer.begin().key(), "ok");
  EXPECT_EQ(answer.at("ok"), true);
  EXPECT_EQ(answer.at("bokor"), nlohmann::ordered_json::parse(BokorUsageLedger::Json()));
  EXPECT_EQ(answer.at("bokor").at("total"), 40);
  EXPECT_EQ(answer.at("bokor").at("rows").at(0).at("chance"), 75);
}

TEST_F(AdminConsoleRoutes, UnknownPathsGet404) {
  for (const char* path : {"/api/bokor/", "/API/BOKOR", "/api/bokor?x=1", "/api/", ""}) {
    SCOPED_TRACE(path);
    Job job = Run("GET", path);
    EXPECT_EQ(job.status, 404);
    EXPECT_EQ(job.responseJson, R"({"ok":false,"error":"Bilinmeyen uç."})");
  }
}

TEST_F(AdminConsoleRoutes, RequestKeysIgnoreLetterCase) {
  AdminConsoleServer::Params query;
  query["Acc"] = "9";
  query["ACC"] = "12";  // the same key
  query["limit"] = "5";
  EXPECT_EQ(query.size(), 2u);
  EXPECT_EQ(query.at("acc"), "12");
  EXPECT_EQ(query.count("LIMIT"), 1u);
  EXPECT_EQ(query.count("lim"), 0u);
}

}  // namespace
}  // namespace tdw
