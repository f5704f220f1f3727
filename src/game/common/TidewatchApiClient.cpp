/*
 * Turns account operations into HTTP requests and the website's JSON answers into records for a
 * callback. Registration and login share FinishAuth, which posts through PostJson, parses the body
 * and stores the token before it reports success. GetMe sends the stored token back as a bearer
 * header, so it needs an earlier successful login or SaveToken. The token lives encrypted in the
 * world's preferences and is read from there at each use. The operations are routines that wait
 * without blocking, so the component must outlive a running one.
 */
#include "game/common/TidewatchApiClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/SavedPasswordCrypto.h"
#include "game/common/WebsiteSettings.h"
#include "util/Json.h"
#include "web/HttpClient.h"

namespace tdw {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Empty text counts as blank too, since all_of holds for an empty range. The unsigned char
// parameter matters: std::isspace is undefined for negative values, which bytes above 127 can be
// as plain char.
bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// An object, or none for blank or unreadable text.
std::optional<util::Json> ReadObject(std::string_view text) {
  if (Blank(text)) return std::nullopt;
  auto j = util::ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  return j;
}

// A mistyped field of an answer keeps its default; the line says which record and field.
void Report(const std::string& line) { engine::Log::Warning("[TidewatchApiClient] {}", line); }

// Fields are read independently, so one mistyped field costs only itself: an id that can't be read
// stays 0 while the email and username are still taken.
UserDto ReadUser(const util::Json& j, std::string_view record, std::string_view place) {
  const util::JsonSource source{record, place};
  UserDto u;
  u.id = util::ReadOr(j, "id", 0, source, Report);
  u.email = util::ReadOr(j, "email", "", source, Report);
  u.username = util::ReadOr(j, "username", "", source, Report);
  return u;
}

// The member `name` as a user record; none when it is missing or not an object.
std::optional<UserDto> UserFrom(const util::Json& j, std::string_view record, const char* name) {
  const util::Json* u = util::FindMember(j, name);
  if (!u || !u->is_object()) return std::nullopt;
  return ReadUser(*u, record, name);
}

}  // namespace

// The ordered type keeps the fields as written here; plain nlohmann::json would sort them by name
// and put the password before the username. dump() throws on strings that are not valid UTF-8.
std::string ToJson(const RegisterRequest& r) {
  return OrderedJson{{"email", r.email}, {"username", r.username}, {"password", r.password}}.dump();
}

std::string ToJson(const LoginRequest& r) {
  return OrderedJson{{"username", r.username}, {"password", r.password}}.dump();
}

std::optional<UserDto> ParseUserDto(std::string_view text) {
  auto j = ReadObject(text);
  if (!j) return std::nullopt;
  return ReadUser(*j, "UserDto", "");
}

// An answer without a usable user object still parses, with the user left empty, so that its token
// and error can be judged separately by FinishAuth.
std::optional<AuthResponse> ParseAuthResponse(std::string_view text) {
  auto j = ReadObject(text);
  if (!j) return std::nullopt;
  const util::JsonSource source{"AuthResponse", ""};
  AuthResponse a;
  a.token = util::ReadOr(*j, "token", "", source, Report);
  a.user = UserFrom(*j, "AuthResponse", "user");
  a.error = util::ReadOr(*j, "error", "", source, Report);
  return a;
}

std::optional<MeWrapper> ParseMeWrapper(std::string_view text) {
  auto j = ReadObject(text);
  if (!j) return std::nullopt;
  MeWrapper m;
  m.user = UserFrom(*j, "MeWrapper", "user");
  m.error = util::ReadOr(*j, "error", "", util::JsonSource{"MeWrapper", ""}, Report);
  return m;
}

// A base address set before the component wakes is kept.
void TidewatchApiClient::Awake() {
  if (baseUrl.empty()) baseUrl = WebsiteBaseUrl(world());
}

// The strings are taken by value because the routine's frame must own them across the wait;
// references could dangle by then.
engine::Routine TidewatchApiClient::PostJson(std::string path, std::string payloadJson, PostCallback done) {
  web::Request req = web::Request::PostJson(baseUrl + path, std::move(payloadJson));
  req.headers.push_back({"Accept", "application/json"});
  // The constant is in seconds: 20 * 1000 gives 20000 ms.
  req.timeout = std::chrono::milliseconds(static_cast<int64_t>(kRequestTimeoutSeconds * 1000));
  auto pending = web::Start(world(), std::move(req));
  // A named awaiter: GCC 12 mishandles temporaries with destructors in co_await operands.
  auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
  co_await answered;
  // This refers into the pending request, which the frame keeps alive until the callback returns.
  const web::Response& res = pending->Get();
  if (done) done(res.Ok(), res.body);
}

// The two messages are kept as bare pointers across the wait, so they must outlive the routine, as
// the string literals passed by Register and Login do.
engine::Routine TidewatchApiClient::FinishAuth(std::string path, std::string payload, const char* successMessage,
                                               const char* failureMessage, AuthCallback done) {
  bool ok = false;
  std::string body;
  // Capturing locals by reference works because this routine stays suspended, with its frame
  // alive, until the post has finished.
  auto post = PostJson(std::move(path), std::move(payload), [&](bool postOk, const std::string& b) {
    ok = postOk;
    body = b;
  });
  co_await post;
  auto response = ParseAuthResponse(body);
  // A token without the account it belongs to is no login: nothing is kept.
  if (ok && response && !response->token.empty() && response->user) {
    // Saved before the callback runs, so the callback can already call GetMe with the new token.
    SaveToken(response->token);
    if (done) done(true, successMessage, response);
    co_return;
  }
  // The first match wins. The website's own error comes first, whatever the status; then a success
  // with a token but no user gives MISSING_USER; a failure with a blank body gives
  // WEBSITE_UNREACHABLE. The rest, such as a failure whose body is an HTML page, gets the caller's
  // failure message.
  std::string message = response && !response->error.empty() ? response->error
                        : ok && response && !response->token.empty() ? std::string(kMissingUserMessage)
                        : !ok && Blank(body)                          ? std::string(kUnreachableMessage)
                                                                      : std::string(failureMessage);
  if (done) done(false, message, response);
}

engine::Routine TidewatchApiClient::Register(std::string email, std::string username, std::string password,
                                             AuthCallback done) {
  return FinishAuth("/api/register", ToJson(RegisterRequest{std::move(email), std::move(username), std::move(password)}),
                    "Register success", "Register failed", std::move(done));
}

engine::Routine TidewatchApiClient::Login(std::string username, std::string password, AuthCallback done) {
  return FinishAuth("/api/login", ToJson(LoginRequest{std::move(username), std::move(password)}), "Login success",
                    "Login failed", std::move(done));
}

engine::Routine TidewatchApiClient::GetMe(UserCallback done) {
  std::string token = GetSavedToken();
  // Without a token no request is sent, and the callback runs before any wait.
  if (Blank(token)) {
    if (done) done(false, "No token", std::nullopt);
    co_return;
  }
  web::Request req = web::Request::Get(baseUrl + "/api/me");
  req.headers.push_back({"Authorization", "Bearer " + token});
  req.headers.push_back({"Accept", "application/json"});
  req.timeout = std::chrono::milliseconds(static_cast<int64_t>(kRequestTimeoutSeconds * 1000));
  auto pending = web::Start(world(), std::move(req));
  // A named awaiter: GCC 12 mishandles temporaries with destructors in co_await operands.
  auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
  co_await answered;
  const web::Response& res = pending->Get();
  if (res.Ok()) {
    auto me = ParseMeWrapper(res.body);
    // The flag follows the HTTP status alone: a success whose body holds no readable user reports
    // true with no user, so callbacks must check both.
    if (done) done(true, "OK", me ? me->user : std::nullopt);
  } else if (done) {
    done(false, fmt::format("GetMe failed ({})", res.status), std::nullopt);
  }
}

void TidewatchApiClient::SaveToken(std::string_view token) {
  auto& prefs = world().prefs();
  prefs.SetString(TokenKey, SavedPasswordCrypto::Encrypt(token));
  prefs.Save();
}

std::string TidewatchApiClient::GetSavedToken() const {
  return SavedPasswordCrypto::Decrypt(world().prefs().GetString(TokenKey));
}

bool TidewatchApiClient::HasToken() const { return !Blank(GetSavedToken()); }

// Forgets the token on this machine only; no request goes to the website.
void TidewatchApiClient::Logout() {
  auto& prefs = world().prefs();
  prefs.DeleteKey(TokenKey);
  prefs.Save();
}

}  // namespace tdw
