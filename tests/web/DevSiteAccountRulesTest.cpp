// The website stand-in's account rules: which passwords it takes, how it limits failed
// logins, when tokens expire, and how an account file of earlier versions is taken in.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "DevSite.h"
#include "support/TempDir.h"
#include "web/HttpClient.h"

namespace tdw::devsite {
namespace {

using nlohmann::json;

// Blocks until the answer is in, so a test can look at the site's state right after the call.
web::Response Post(const DevSite& site, const std::string& path, const json& body) {
  return web::SendBlocking(web::Request::PostJson(site.BaseUrl() + path, body.dump()));
}

// Presents the token as a bearer header; the status tells whether the site still accepts it.
web::Response Me(const DevSite& site, const std::string& token) {
  web::Request r = web::Request::Get(site.BaseUrl() + "/api/me");
  r.headers.push_back({"Authorization", "Bearer " + token});
  return web::SendBlocking(r);
}


// A clock the test moves by hand (Unix seconds).
struct FakeClock {
  // Shared, so that the function given to a site and this struct read the same value, and atomic,
  // so that the site may ask for the time on another thread while the test moves it.
  std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'800'000'000);
  std::function<int64_t()> Fn() const {
    // Captures a copy of the pointer and not this, so the function stays valid even if the
    // FakeClock goes first.
    return [n = now] { return n->load(); };
  }
  void Advance(int64_t s) { *now += s; }
};

TEST(DevSiteRules, PasswordsAreWellFormedTextOfSixToHundredTwentyEightCharactersWithoutControls) {
  struct Case {
    const char* what;
    std::string password;
    const char* problem;  // nullptr: accepted
  };
  // Strings with a NUL inside pass their length explicitly, as the constructor would otherwise
  // stop at the NUL. The 128 two-byte letters fill 256 bytes and are still accepted, so the
  // maximum counts characters just as the minimum does.
  const Case cases[] = {
      {"six ASCII", "secret", nullptr},
      {"five ASCII", "secre", "password too short"},
      {"NUL after five", std::string("12345\0", 6), "password has control characters"},
      {"six NULs", std::string(6, '\0'), "password has control characters"},
      {"tab inside", "pass\tword", "password has control characters"},
      {"line feed at the end", "password\n", "password has control characters"},
      {"DEL", "passwor\x7F", "password has control characters"},
      {"C1 next line (U+0085)", "passwor\xC2\x85", "password has control characters"},
      {"spaces are text", "sea  salt", nullptr},
      // Turkish letters take two bytes each: the minimum counts characters.
      {"six Turkish characters, twelve bytes", "ışığım", nullptr},
      {"five Turkish characters, ten bytes", "ıİıİı", "password too short"},
      {"dotted and dotless i, both cases", "Iıİi12", nullptr},
      {"characters outside the basic plane", "⚓🌊🌊🌊🌊🐚", nullptr},
      {"a stray byte", "secret\xFF", "password is not valid text"},
      {"a cut sequence", "secret\xC4", "password is not valid text"},
      {"128 characters", std::string(128, 'a'), nullptr},
      {"129 characters", std::string(129, 'a'), "password too long"},
      {"128 two-byte characters", [] { std::string s; for (int i = 0; i < 128; ++i) s += "ğ"; return s; }(), nullptr},
  };
  for (const auto& c : cases) {
    const char* got = PasswordProblem(c.password);
    if (c.problem) {
      ASSERT_NE(got, nullptr) << c.what;
      EXPECT_STREQ(got, c.problem) << c.what;
    } else {
      // The message is built only when the expectation fails, and then got is not null.
      EXPECT_EQ(got, nullptr) << c.what << ": " << got;
    }
    EXPECT_EQ(ValidPassword(c.password), c.problem == nullptr) << c.what;
  }

  // Over HTTP: the refusal reaches the client as 400 with the reason, and nothing is made.
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start());
  for (const auto& c : cases) {
    // Accepted passwords are skipped so that the account count below can stay at zero. Ill-formed
    // text cannot be sent this way, since dump() throws on invalid UTF-8.
    if (!c.problem || std::string_view(c.problem) == "password is not valid text") continue;  // JSON carries only text
    auto res = Post(site, "/api/register", {{"email", "r@s.t"}, {"username", "Rules"}, {"password", c.password}});
    EXPECT_EQ(res.status, 400) << c.what;
    // The reason in the body is the same text that PasswordProblem returns.
    EXPECT_EQ(json::parse(res.body).value("error", ""), c.problem) << c.what;
  }
  EXPECT_EQ(site.AccountCount(), 0u);
}

// A password is compared as typed: no case folding (Turkish or otherwise), no NUL padding,
// and what could never have been a password is refused before it is hashed.
TEST(DevSiteRules, ALoginMatchesThePasswordExactly) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start());
  ASSERT_TRUE(site.Register("k@l.m", "Kaptan", "Iıİi12", nullptr));
  ASSERT_TRUE(site.Register("n@o.p", "Padded", "123456", nullptr));
  struct Case {
    const char* what;
    const char* user;
    std::string password;
    int status;
  };
  // 400 marks input refused for its form, here an empty password or one with control characters;
  // 401 marks a password that was compared and did not match. The five-character row gets 401, so
  // the minimum length is not applied at login.
  const Case cases[] = {
      {"exact", "Kaptan", "Iıİi12", 200},
      {"dotless and dotted swapped", "Kaptan", "İiIı12", 401},
      {"lower-cased the Turkish way", "Kaptan", "ııii12", 401},
      {"upper-cased the Turkish way", "Kaptan", "IIİİ12", 401},
      {"lower-cased without Turkish rules", "Kaptan", "iıii12", 401},
      {"trailing NUL", "Padded", std::string("123456\0", 7), 400},
      {"shorter by its last character", "Padded", "12345", 401},
      {"empty", "Padded", "", 400},
      {"control character", "Padded", "12345\x01", 400},
  };
  for (const auto& c : cases) {
    auto res = Post(site, "/api/login", {{"username", c.user}, {"password", c.password}});
    EXPECT_EQ(res.status, c.status) << c.what << " " << res.body;
  }
}

// Failed logins are limited per account and per address, answered with 429 and the seconds
// to wait; the window's end lets the owner in again, and a success clears the account's count.
TEST(DevSiteRules, FailedLoginsPastTheLimitAreAnsweredWithTooManyRequests) {
  FakeClock clock;
  // The two limits differ so that each case can reach one without the other: three failures lock
  // an account, five block an address.
  LoginLimits limits{.failuresPerAccount = 3, .failuresPerAddress = 5, .windowSeconds = 600};
  // With the hand-moved clock no time passes between attempts, so the window ends only when the
  // test says so.
  DevSite site(Options{.port = 0, .loginLimits = limits, .clock = clock.Fn()});
  ASSERT_TRUE(site.Start());
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(site.Register("u" + std::to_string(i) + "@x.y", "User" + std::to_string(i), "correct1", nullptr));

  struct Attempt {
    const char* address;
    const char* user;
    const char* password;
    int status;
  };
  struct Case {
    const char* what;
    std::vector<Attempt> attempts;
  };
  // The cases run in order on one site and share its counts. User3 enters the last case with one
  // failure from the case before; a second follows, and then the success. Without the reset, the
  // next failure would be the third and the one after it would get 429. User0 stays locked for the
  // checks after the loop.
  const Case cases[] = {
      {"one account from many addresses",
       {{"10.0.0.1", "User0", "wrong", 401},
        {"10.0.0.2", "User0", "wrong", 401},
        {"10.0.0.3", "User0", "wrong", 401},
        {"10.0.0.4", "User0", "wrong", 429},
        {"10.0.0.5", "User0", "correct1", 429},  // even the right password waits
        {"10.0.0.5", "User1", "correct1", 200}}},
      {"many accounts from one address",
       {{"10.0.1.1", "User1", "wrong", 401},
        {"10.0.1.1", "User2", "wrong", 401},
        {"10.0.1.1", "User3", "wrong", 401},
        {"10.0.1.1", "User4", "wrong", 401},
        {"10.0.1.1", "Nobody", "wrong", 401},
        {"10.0.1.1", "User5", "correct1", 429},
        {"10.0.1.2", "User5", "correct1", 200}}},
      {"a success clears the account's count",
       {{"10.0.2.1", "User3", "wrong", 401},
        {"10.0.2.2", "User3", "correct1", 200},
        {"10.0.2.3", "User3", "wrong", 401},
        {"10.0.2.4", "User3", "wrong", 401},
        {"10.0.2.5", "User3", "correct1", 200}}},
  };
  for (const auto& c : cases) {
    for (const auto& a : c.attempts) {
      LoginResult r = site.LoginFrom(a.address, a.user, a.password);
      EXPECT_EQ(r.status, a.status) << c.what << ": " << a.address << " " << a.user;
      // A session comes with status 200 and with no other.
      EXPECT_EQ(r.session.has_value(), a.status == 200) << c.what;
      if (a.status == 429) {
        EXPECT_GT(r.retryAfterSeconds, 0) << c.what;
        EXPECT_LE(r.retryAfterSeconds, limits.windowSeconds) << c.what;
      }
    }
  }
  // The window's end opens the locked account again.
  EXPECT_EQ(site.LoginFrom("10.0.3.1", "User0", "correct1").status, 429);
  // All failures so far happened at the same second, so one full window brings the clock exactly
  // to its end.
  clock.Advance(limits.windowSeconds);
  EXPECT_EQ(site.LoginFrom("10.0.3.1", "User0", "correct1").status, 200);

  // Over HTTP the answer carries the wait in the body and in Retry-After.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Post(site, "/api/login", {{"username", "User5"}, {"password", "nope"}}).status, 401);
  clock.Advance(100);
  // (The game's HTTP client keeps no headers; a plain one reads Retry-After.)
  httplib::Client raw("127.0.0.1", site.Port());
  auto res = raw.Post("/api/login", json{{"username", "User5"}, {"password", "correct1"}}.dump(), "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 429) << res->body;
  json body = json::parse(res->body);
  // 100 of the 600 seconds have passed, so 500 remain. The default of 0 makes a missing field fail
  // the comparison.
  EXPECT_EQ(body.value("retryAfter", 0), limits.windowSeconds - 100);
  EXPECT_EQ(res->get_header_value("Retry-After"), std::to_string(limits.windowSeconds - 100));
  EXPECT_FALSE(body.value("error", "").empty());
}

TEST(DevSiteRules, TokensExpireAndExpiredOnesArePurged) {
  FakeClock clock;
  test::TempDir dir;
  const int64_t lifetime = 3600;
  // Both sites are built from these options and so share the data directory and the clock, which
  // lets the second one find what the first stored.
  Options o{.port = 0, .dataDir = dir.path(), .tokenLifetime = std::chrono::seconds(lifetime), .clock = clock.Fn()};
  std::string first;
  {
    // The inner scope destroys this site before another opens the same directory.
    DevSite site(o);
    ASSERT_TRUE(site.Start());
    auto s = site.Register("e@x.p", "Expiry", "anchor1", nullptr);
    ASSERT_TRUE(s);
    first = s->token;
    // The first token is now 3599 seconds old. The login below gives a second token that starts
    // its own 3600 seconds here.
    clock.Advance(lifetime - 1);
    EXPECT_EQ(Me(site, first).status, 200) << "valid up to its last second";
    auto second = site.Login("Expiry", "anchor1", nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(site.TokenCount(), 2u);
    // At an age of exactly 3600 seconds the first token is refused, while the second is one second
    // old.
    clock.Advance(1);
    auto me = Me(site, first);
    EXPECT_EQ(me.status, 401) << "expired at its lifetime";
    // The expired token is still stored at this point, so the site can name the reason. Once it is
    // purged, the same token is merely unknown and the answer becomes "unauthorized".
    EXPECT_EQ(json::parse(me.body).value("error", ""), "token expired");
    EXPECT_EQ(Me(site, second->token).status, 200);
    // A new token purges the expired ones.
    ASSERT_TRUE(site.Login("Expiry", "anchor1", nullptr));
    // The second and the new token remain; without the purge there would be three.
    EXPECT_EQ(site.TokenCount(), 2u);
    EXPECT_EQ(Me(site, first).status, 401);
    EXPECT_EQ(json::parse(Me(site, first).body).value("error", ""), "unauthorized");
  }
  // A restart purges too.
  clock.Advance(lifetime);
  DevSite again(o);
  ASSERT_TRUE(again.Start());
  // The newest token was issued 3600 seconds ago, so none is left. The account itself does not
  // expire.
  EXPECT_EQ(again.TokenCount(), 0u);
  EXPECT_EQ(again.AccountCount(), 1u);
}

TEST(DevSiteRules, AnAccountFileOfEarlierVersionsIsImportedOnce) {
  FakeClock clock;
  test::TempDir dir;
  const std::string salt = "00112233445566778899aabbccddeeff";
  const std::string token = std::string(64, 'c');
  // The file holds digests, not the token or password in plain, so both are made with the site's
  // own functions for the checks below to succeed. The braced pair under "tokens" becomes a JSON
  // object that maps a digest to an account id.
  json old{{"accounts",
            {{{"id", 7}, {"email", "old@sea.tr"}, {"username", "Oldhand"}, {"salt", salt},
              {"passwordHash", PasswordHash("mainsail", salt)}},
             {{"id", "eight"}, {"username", "Mistyped"}}}},
           {"tokens", {{TokenDigest(token), 7}}},
           {"topExp", {{{"playerName", "Oldhand"}, {"score", 4200}}}}};
  test::WriteText(dir / "accounts.json", old.dump());
  Options o{.port = 0, .dataDir = dir.path(), .clock = clock.Fn()};
  {
    DevSite site(o);
    ASSERT_TRUE(site.Start()) << site.LastError();
    EXPECT_EQ(site.AccountCount(), 1u) << "the mistyped record is skipped";
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(site.AccountOfToken(token));
    EXPECT_EQ(site.AccountOfToken(token)->id, 7);
    // The name is stored as "Oldhand", so the lookup of user names ignores case.
    EXPECT_TRUE(site.Login("oldhand", "mainsail", nullptr));
    auto next = site.Register("new@sea.tr", "Newhand", "foresail", nullptr);
    ASSERT_TRUE(next);
    // New ids continue after the highest imported one, 7, so an old id is not given out twice.
    EXPECT_EQ(next->account.id, 8);
    auto top = json::parse(web::SendBlocking(web::Request::Get(site.BaseUrl() + "/api/leaderboard")).body)["topExp"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["score"], 4200);
  }
  // The import renames the file, which keeps its content but takes it out of the way of the next
  // start.
  EXPECT_FALSE(std::filesystem::exists(dir / "accounts.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "accounts.json.imported"));

  // A file put back later is not taken in again.
  test::WriteText(dir / "accounts.json", old.dump());
  DevSite again(o);
  ASSERT_TRUE(again.Start());
  // The two are the imported account and the one registered since.
  EXPECT_EQ(again.AccountCount(), 2u);
  // Imported tokens got the lifetime from the import on.
  clock.Advance(std::chrono::duration_cast<std::chrono::seconds>(o.tokenLifetime).count());
  EXPECT_FALSE(again.AccountOfToken(token));

  test::TempDir broken;
  test::WriteText(broken / "accounts.json", "{not json");
  DevSite unreadable(Options{.port = 0, .dataDir = broken.path()});
  // A file that cannot be parsed stops the start with an error; the site does not come up with no
  // accounts instead.
  EXPECT_FALSE(unreadable.Start());
  EXPECT_NE(unreadable.LastError().find("accounts file"), std::string::npos);
}

}  // namespace
}  // namespace tdw::devsite
