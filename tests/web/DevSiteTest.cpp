// The local website stand-in, over HTTP as the client and the server see it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DevSite.h"
#include "support/TempDir.h"
#include "web/HttpClient.h"

namespace tdw::devsite {
namespace {

using nlohmann::json;

// Waits for the answer on the calling thread, so a test can check status and body in the next
// line. The address comes from BaseUrl(), which is why the site has to be started first: the tests
// pass port 0 and name no fixed port.
web::Response Post(const DevSite& site, const std::string& path, const json& body) {
  return web::SendBlocking(web::Request::PostJson(site.BaseUrl() + path, body.dump()));
}

// An empty string sends no Authorization header at all. Anything else goes out exactly as given,
// so the caller writes "Bearer " itself and can also leave it out, as the "not bearer" row does.
web::Response Me(const DevSite& site, const std::string& authorization) {
  web::Request r = web::Request::Get(site.BaseUrl() + "/api/me");
  if (!authorization.empty()) r.headers.push_back({"Authorization", authorization});
  return web::SendBlocking(r);
}

TEST(DevSite, RegistersLogsInAndAnswersWhoATokenBelongsTo) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start()) << site.LastError();

  auto reg = Post(site, "/api/register", {{"email", "a@b.c"}, {"username", "Captain"}, {"password", "secret1"}});
  ASSERT_EQ(reg.status, 200) << reg.body;
  json r = json::parse(reg.body);
  EXPECT_EQ(r["user"]["id"], 1);
  EXPECT_EQ(r["user"]["username"], "Captain");
  std::string token = r["token"];
  EXPECT_GE(token.size(), 32u);

  // The name was registered as "Captain": logging in as "captain" must find the same account, just
  // as "CAPTAIN" counts as taken further down.
  auto login = Post(site, "/api/login", {{"username", "captain"}, {"password", "secret1"}});
  ASSERT_EQ(login.status, 200);
  std::string token2 = json::parse(login.body)["token"];
  EXPECT_NE(token2, token);

  // The second login must not end the first session, so both tokens are tried.
  for (const auto& t : {token, token2}) {
    auto me = Me(site, "Bearer " + t);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(json::parse(me.body)["user"]["id"], 1);
  }

  struct Refusal {
    const char* what;
    web::Response res;
    int status;
  };
  // The requests run while this array is being filled, in row order, and the loop below only reads
  // their answers. The rejected registrations use fresh emails or names, so each fails for the
  // reason its row gives.
  const Refusal refusals[] = {
      {"wrong password", Post(site, "/api/login", {{"username", "Captain"}, {"password", "secret2"}}), 401},
      {"unknown user", Post(site, "/api/login", {{"username", "Nobody"}, {"password", "secret1"}}), 401},
      {"taken name", Post(site, "/api/register", {{"email", "x@y.z"}, {"username", "CAPTAIN"}, {"password", "secret1"}}), 409},
      {"short password", Post(site, "/api/register", {{"email", "q@y.z"}, {"username", "Other"}, {"password", "123"}}), 400},
      {"bad email", Post(site, "/api/register", {{"email", "nope"}, {"username", "Other"}, {"password", "secret1"}}), 400},
      {"not json", web::SendBlocking(web::Request::PostJson(site.BaseUrl() + "/api/login", "{oops")), 400},
      {"no token", Me(site, ""), 401},
      {"unknown token", Me(site, "Bearer " + std::string(64, 'a')), 401},
      {"not bearer", Me(site, token), 401},
  };
  for (const auto& c : refusals) {
    EXPECT_EQ(c.res.status, c.status) << c.what;
    // With exceptions off, a body that is not JSON parses to a discarded value, and the next check
    // fails with the row's name instead of throwing.
    auto body = json::parse(c.res.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.what;
    EXPECT_FALSE(body.value("error", "").empty()) << c.what;
  }
  // The three refused registrations must not have left an account behind.
  EXPECT_EQ(site.AccountCount(), 1u);
}

TEST(DevSite, KeepsAccountsAndTokensAcrossRestartsWithoutSecretsInTheFile) {
  test::TempDir dir;
  std::string token;
  {
    // The inner block destroys this site before its file is read and a second site opens the same
    // folder.
    DevSite site(Options{.port = 0, .dataDir = dir.path()});
    ASSERT_TRUE(site.Start());
    auto s = site.Register("m@n.o", "Mariner", "hunter22", nullptr);
    ASSERT_TRUE(s);
    token = s->token;
  }
  std::string file = test::ReadText(dir / "accounts.db");
  EXPECT_EQ(file.find("hunter22"), std::string::npos);
  EXPECT_EQ(file.find(token), std::string::npos);

  DevSite again(Options{.port = 0, .dataDir = dir.path()});
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.AccountOfToken(token)->username, "Mariner");
  EXPECT_TRUE(again.Login("Mariner", "hunter22", nullptr));
  auto next = again.Register("p@q.r", "Second", "hunter22", nullptr);
  ASSERT_TRUE(next);
  // Ids continue from the stored accounts; starting again at 1 would collide with Mariner.
  EXPECT_EQ(next->account.id, 2);

  // Unreadable data must make Start() fail rather than come up with no accounts.
  test::WriteText(dir / "accounts.db", "garbage");
  DevSite broken(Options{.port = 0, .dataDir = dir.path()});
  EXPECT_FALSE(broken.Start());
  EXPECT_NE(broken.LastError().find("accounts file"), std::string::npos);
}

TEST(DevSite, LeaderboardListsTheTopTenByScore) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start());
  std::vector<TopEntry> entries;
  // Scores are handed over in rising order, 100 to 1200, so the ranking cannot come from input
  // order. Of twelve entries, P12 leads with 1200, P3 is tenth with 300, and P1 and P2 drop out.
  for (int i = 1; i <= 12; ++i) entries.push_back({"P" + std::to_string(i), i * 100});
  site.SetLeaderboard(entries);
  auto res = web::SendBlocking(web::Request::Get(site.BaseUrl() + "/api/leaderboard"));
  ASSERT_EQ(res.status, 200);
  auto top = json::parse(res.body)["topExp"];
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0]["playerName"], "P12");
  EXPECT_EQ(top[0]["score"], 1200);
  EXPECT_EQ(top[0]["rank"], 1);
  EXPECT_EQ(top[9]["playerName"], "P3");
}

}  // namespace
}  // namespace tdw::devsite
