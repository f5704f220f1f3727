// The client's web account client against the website stand-in and a scripted server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "DevSite.h"
#include "engine/World.h"
#include "game/common/TidewatchApiClient.h"
#include "game/common/SavedPasswordCrypto.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Holds what one callback delivered. The callbacks assign it as a whole by position, so the field
// order matters. `called` is separate from `ok` so that a refused request can be told from one
// that was never answered.
struct Outcome {
  bool called = false;
  bool ok = false;
  std::string message;
  std::optional<AuthResponse> response;
  std::optional<UserDto> user;
};

class ApiClientTest : public ::testing::Test {
 protected:
  ApiClientTest() : world(Options()) {
    engine::World::Scope scope(world);
    client = world.CreateObject("Api")->AddComponent<TidewatchApiClient>();
  }
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    return o;
  }
  TidewatchApiClient::AuthCallback Auth(Outcome& out) {
    // Captures the Outcome by reference, so it must stay alive until the routine has answered.
    return [&out](bool ok, const std::string& m, const std::optional<AuthResponse>& r) {
      out = {true, ok, m, r, std::nullopt};
    };
  }
  // Steps the world until the callback has run. The ASSERT returns from this helper alone, so
  // after a timeout the calling test carries on with an untouched Outcome.
  void Run(engine::Routine r, const Outcome& out) {
    client->StartRoutine(std::move(r));
    ASSERT_TRUE(test::StepUntil(world, [&] { return out.called; }));
  }

  // Must be declared before world: Options() reads its path while world is being constructed, and
  // world is destroyed before the directory.
  test::TempDir dir;
  engine::World world;
  TidewatchApiClient* client = nullptr;
};

TEST_F(ApiClientTest, TakesTheConfiguredWebsiteAndRegistersLogsInAndAsksWhoItIs) {
  EXPECT_EQ(client->baseUrl, "http://127.0.0.1:8090");
  devsite::DevSite site(devsite::Options{.port = 0});
  ASSERT_TRUE(site.Start());
  // Read after Start because port 0 leaves the choice of a free port to the system.
  client->baseUrl = site.BaseUrl();

  Outcome reg;
  Run(client->Register("s@e.a", "Seafarer", "topsail9", Auth(reg)), reg);
  EXPECT_TRUE(reg.ok);
  EXPECT_EQ(reg.message, "Register success");
  ASSERT_TRUE(reg.response && reg.response->user);
  EXPECT_EQ(reg.response->user->username, "Seafarer");
  // The test never calls SaveToken here; a successful Register stores the token itself.
  EXPECT_EQ(client->GetSavedToken(), reg.response->token);

  // The token is kept protected, never in clear.
  std::string stored = world.prefs().GetString(TidewatchApiClient::TokenKey);
  // Without this check an empty stored value would pass the next one, since it does not contain
  // the token either.
  EXPECT_FALSE(stored.empty());
  EXPECT_EQ(stored.find(reg.response->token), std::string::npos);
  EXPECT_EQ(SavedPasswordCrypto::Decrypt(stored), reg.response->token);

  Outcome login;
  Run(client->Login("Seafarer", "topsail9", Auth(login)), login);
  EXPECT_TRUE(login.ok);
  EXPECT_EQ(login.message, "Login success");
  EXPECT_EQ(client->GetSavedToken(), login.response->token);

  Outcome me;
  // GetMe hands over a UserDto instead of an AuthResponse, so the Auth helper does not fit.
  client->StartRoutine(client->GetMe([&](bool ok, const std::string& m, const std::optional<UserDto>& u) {
    me = {true, ok, m, std::nullopt, u};
  }));
  ASSERT_TRUE(test::StepUntil(world, [&] { return me.called; }));
  EXPECT_TRUE(me.ok);
  EXPECT_EQ(me.message, "OK");
  ASSERT_TRUE(me.user);
  EXPECT_EQ(me.user->id, reg.response->user->id);

  Outcome wrong;
  Run(client->Login("Seafarer", "bad-pass", Auth(wrong)), wrong);
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.message, "invalid credentials");
  EXPECT_EQ(client->GetSavedToken(), login.response->token) << "a failed login keeps the saved token";

  client->Logout();
  EXPECT_FALSE(client->HasToken());
  EXPECT_FALSE(world.prefs().HasKey(TidewatchApiClient::TokenKey));
}

TEST_F(ApiClientTest, OddAnswersNeverYieldATokenAndGetMeWithoutTokenAsksNothing) {
  httplib::Server server;
  int hits = 0;
  // The user name sent in the body selects the answer. "html" matches none of the words and falls
  // through to the page that is not JSON.
  server.Post("/api/login", [&](const httplib::Request& req, httplib::Response& res) {
    ++hits;
    if (req.body.find("empty") != std::string::npos) res.set_content("{}", "application/json");
    else if (req.body.find("nouser") != std::string::npos) res.set_content(R"({"token":"t"})", "application/json");
    else if (req.body.find("bare500") != std::string::npos) res.status = 500;
    else if (req.body.find("denied") != std::string::npos) {
      res.status = 401;
      res.set_content(R"({"error":"banned here"})", "application/json");
    } else res.set_content("<html>not json</html>", "text/html");
  });
  server.Get("/api/me", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.status = 500;
  });
  // Binding before the thread starts makes the port known in time to build baseUrl.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  client->baseUrl = "http://127.0.0.1:" + std::to_string(port);
  // Saved up front so that each failed login below can be shown to leave it alone, and so that the
  // first GetMe has a token to send.
  client->SaveToken("keep-me");

  struct Case {
    const char* user;
    const char* message;
    // Whether the callback receives a response although the login failed. "{}" and the 401 error
    // body parse, while HTML and an empty 500 body do not. A token without a user parses too, yet
    // still counts as a failure.
    bool parsed;
  };
  const Case cases[] = {
      {"empty", "Login failed", true},
      {"denied", "banned here", true},
      {"html", "Login failed", false},
      {"nouser", TidewatchApiClient::kMissingUserMessage, true},
      {"bare500", TidewatchApiClient::kUnreachableMessage, false},
  };
  for (const auto& c : cases) {
    Outcome o;
    Run(client->Login(c.user, "pw", Auth(o)), o);
    EXPECT_FALSE(o.ok) << c.user;
    EXPECT_EQ(o.message, c.message) << c.user;
    EXPECT_EQ(o.response.has_value(), c.parsed) << c.user;
    EXPECT_EQ(client->GetSavedToken(), "keep-me") << c.user;
  }

  Outcome me;
  auto meCb = [&](bool ok, const std::string& m, const std::optional<UserDto>& u) { me = {true, ok, m, std::nullopt, u}; };
  Run(client->GetMe(meCb), me);
  EXPECT_FALSE(me.ok);
  // GetMe reports the status code here, whereas a login answered by the same bare 500 gives
  // kUnreachableMessage.
  EXPECT_EQ(me.message, "GetMe failed (500)");

  client->Logout();
  int before = hits;
  // Reset because `called` is still true from the previous request and would satisfy the check
  // below by itself.
  me = {};
  // The world is not stepped here: the callback has to run inside StartRoutine.
  client->StartRoutine(client->GetMe(meCb));
  EXPECT_TRUE(me.called) << "answered at once";
  EXPECT_EQ(me.message, "No token");
  EXPECT_EQ(hits, before);

  // Stopping makes listen_after_bind return so that join can finish. It also frees the port for
  // the unreachable case that follows.
  server.stop();
  t.join();

  // Nothing listening: a clear message, soon.
  Outcome down;
  Run(client->Login("someone", "pw", Auth(down)), down);
  EXPECT_EQ(down.message, TidewatchApiClient::kUnreachableMessage);
}

TEST(ApiRecords, ParseLeniently) {
  EXPECT_FALSE(ParseAuthResponse(""));
  EXPECT_FALSE(ParseAuthResponse("   "));
  EXPECT_FALSE(ParseAuthResponse("[1,2]"));
  // Unknown keys are skipped both inside the user and beside it.
  auto a = ParseAuthResponse(R"({"token":"t","user":{"id":7,"email":"e","username":"u","extra":1},"more":true})");
  ASSERT_TRUE(a && a->user);
  EXPECT_EQ(a->token, "t");
  EXPECT_EQ(a->user->id, 7);
  // Compared as exact text, so key order and the absence of spaces are fixed as well.
  EXPECT_EQ(ToJson(RegisterRequest{"e", "u", "p"}), R"({"email":"e","username":"u","password":"p"})");
  EXPECT_EQ(ToJson(LoginRequest{"u", "p"}), R"({"username":"u","password":"p"})");
}

// The client reads "/api/me" for its own account and the server reads it to prove a token:
// one parser for both, so they can never disagree about an answer.
TEST(ApiRecords, TheAccountAnswerIsReadOnceForTheClientAndTheServer) {
  engine::World world;
  // ParseMeWrapper takes no world, yet its warnings are expected in this one's log, so the scope
  // must be open during the calls.
  engine::World::Scope scope(world);
  world.EnableLogCapture(true);
  struct Case {
    const char* answer;
    bool parsed;
    // Separate from `id`, because a user with id 0 is still a user, while a null or absent one is
    // not.
    bool hasUser;
    int id;
    const char* username;
    const char* error;
    const char* warning;  // what the log says about a mistyped field, if anything
  };
  // A mistyped field falls back to its default with a warning and spares the rest: a numeric error
  // still leaves user id 9. The number 7.0 passes silently as 7, but 3000000000 exceeds the int
  // maximum of 2147483647 and gives 0.
  const Case cases[] = {
      {"", false, false, 0, "", "", nullptr},
      {"   ", false, false, 0, "", "", nullptr},
      {"{bad", false, false, 0, "", "", nullptr},
      {"[1,2]", false, false, 0, "", "", nullptr},
      {R"({"user":{"id":42,"email":"e@x","username":"Captain 42"}})", true, true, 42, "Captain 42", "", nullptr},
      {R"({"user":{"id":7,"username":"u","extra":1},"more":true})", true, true, 7, "u", "", nullptr},
      {R"({"error":"x"})", true, false, 0, "", "x", nullptr},
      {R"({"user":null})", true, false, 0, "", "", nullptr},
      {R"({"user":{"id":0}})", true, true, 0, "", "", nullptr},
      {R"({"user":{"id":7.0}})", true, true, 7, "", "", nullptr},
      {R"({"user":{"id":"7","username":5}})", true, true, 0, "", "",
       R"(MeWrapper: user.id: tam sayı olmalı, "7" yazılmış)"},
      {R"({"user":{"id":3000000000}})", true, true, 0, "", "", "MeWrapper: user.id: tam sayı olmalı, 3000000000"},
      {R"({"user":{"id":9},"error":5})", true, true, 9, "", "", "MeWrapper: error: metin olmalı, 5 yazılmış"},
  };
  for (const auto& c : cases) {
    // Keeps a warning from an earlier case from counting for this one.
    world.ClearCapturedLogs();
    auto me = ParseMeWrapper(c.answer);
    ASSERT_EQ(me.has_value(), c.parsed) << c.answer;
    // Unparsed answers stop here, so nothing is checked about what they log.
    if (!me) continue;
    ASSERT_EQ(me->user.has_value(), c.hasUser) << c.answer;
    if (me->user) {
      EXPECT_EQ(me->user->id, c.id) << c.answer;
      EXPECT_EQ(me->user->username, c.username) << c.answer;
    }
    EXPECT_EQ(me->error, c.error) << c.answer;
    if (c.warning) EXPECT_TRUE(world.LogContains(c.warning)) << c.answer;
    else EXPECT_TRUE(world.CapturedLogs().empty()) << c.answer;
  }
}

TEST(SavedPasswordCrypto, RoundTripsBoundToTheDevice) {
  EXPECT_EQ(SavedPasswordCrypto::Encrypt(""), "");
  EXPECT_EQ(SavedPasswordCrypto::Decrypt(""), "");
  std::string a = SavedPasswordCrypto::EncryptFor("Şifre-ğüı", "device-1");
  std::string b = SavedPasswordCrypto::EncryptFor("Şifre-ğüı", "device-1");
  // Equal text and device still give different results, so stored values can only be compared
  // after decrypting.
  EXPECT_NE(a, b);
  EXPECT_EQ(SavedPasswordCrypto::DecryptFor(a, "device-1"), "Şifre-ğüı");
  EXPECT_EQ(SavedPasswordCrypto::DecryptFor(b, "device-1"), "Şifre-ğüı");
  // Each failure below yields an empty string, which a caller cannot tell from a stored empty
  // password.
  EXPECT_EQ(SavedPasswordCrypto::DecryptFor(a, "device-2"), "");
  // The text is 13 bytes in UTF-8, giving 32 encrypted bytes or 44 characters. Cutting four leaves
  // valid base64 of 30 bytes, no longer a multiple of 16.
  EXPECT_EQ(SavedPasswordCrypto::DecryptFor(a.substr(0, a.size() - 4), "device-1"), "");
  EXPECT_EQ(SavedPasswordCrypto::DecryptFor("!!not base64!!", "device-1"), "");
  // Fifteen bytes pad to one 16-byte block, and 16 bytes come on top. Sixteen bytes need a whole
  // extra block of padding, hence 48 in the next line.
  EXPECT_EQ(SavedPasswordCrypto::EncryptFor("fifteen-bytes!!", "d").size(), 44u);  // 32 bytes
  EXPECT_EQ(SavedPasswordCrypto::EncryptFor("sixteen-bytes!!!", "d").size(), 64u);  // 48 bytes
}

}  // namespace
}  // namespace tdw
