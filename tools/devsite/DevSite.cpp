/*
 * Serves registration, login, token checks and a leaderboard over HTTP for the game. Open() opens
 * the store, registers the routes, binds the port and starts the connection guard; Start() then
 * listens on a thread of its own, while Serve() listens on the caller's. Handlers run on httplib's
 * worker threads and turn JSON bodies into calls of Register, LoginFrom and AccountOfToken. The
 * store and the last leaderboard push are shared between those threads under mu_, and password
 * hashing is kept outside that lock. Stop() ends either way of listening.
 */
#include "DevSite.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "util/Text.h"

namespace tdw::devsite {

namespace {

using nlohmann::json;

// Part of every stored hash's meaning: an account keeps its salt and hash but not this count, so a
// change makes the existing passwords stop matching.
constexpr int kPbkdf2Iterations = 20000;
// 65536 bytes. Applied to the declared length before the body is read, by httplib while reading,
// and once more in ObjectBody.
constexpr size_t kMaxBodyBytes = 64 * 1024;
// Both limits count characters, not bytes: "pässwö" is 8 bytes of UTF-8 but 6 characters, and so
// just long enough.
constexpr size_t kMinPasswordChars = 6;
constexpr size_t kMaxPasswordChars = 128;

// High half first, in lower case: the byte 0xAF becomes "af". Digests and hashes are stored and
// compared as this text, so the case of the digits must not change.
std::string Hex(const unsigned char* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Gives two characters for each byte, or an empty string when the random generator fails.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) return {};
  return Hex(buf.data(), buf.size());
}

// The time taken does not tell where the first difference lies. The sizes are compared first
// because CRYPTO_memcmp reads the same number of bytes from both sides.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// C0, DEL and C1: the characters no keyboard types into a password (a NUL among them would
// vanish in the key derivation, which pads short keys with zero bytes).
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters of well-formed UTF-8 without control characters; nullopt otherwise.
std::optional<size_t> PasswordChars(std::string_view password) {
  if (!util::IsValidUtf8(password)) return std::nullopt;
  std::u32string cps = util::DecodeUtf8(password);
  if (std::any_of(cps.begin(), cps.end(), IsControl)) return std::nullopt;
  return cps.size();
}

// A bearer token and, through *digest, the only form of it that is stored.
std::string NewToken(std::string* digest);

// Salt and password hash are left out on purpose: this is the form in which an account goes to a
// client.
json UserJson(const Account& a) { return json{{"id", a.id}, {"email", a.email}, {"username", a.username}}; }

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& res, int status, std::string_view message) {
  Answer(res, status, json{{"error", message}});
}

// Reads a JSON object body; answers 400 itself when it is not one.
std::optional<json> ObjectBody(const httplib::Request& req, httplib::Response& res) {
  // Exactly 65536 bytes still pass; one more gets a 413 instead of the 400 used for malformed
  // bodies.
  if (req.body.size() > kMaxBodyBytes) {
    Error(res, 413, "request too large");
    return std::nullopt;
  }
  // With false as the last argument a syntax error yields a discarded value instead of an
  // exception. Valid JSON that is no object, such as [] or 5, is refused as well, since the
  // callers look fields up by name.
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Error(res, 400, "invalid json");
    return std::nullopt;
  }
  return j;
}

// A missing field and one of another type both read as empty, which the checks on names, e-mail
// addresses and passwords then refuse, so handlers need no separate test for presence.
std::string StringField(const json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// httplib's worker pool, telling the guard of each connection as it is accepted (the
// listener enqueues it right after the accept).
class GuardedPool : public httplib::ThreadPool {
 public:
  GuardedPool(size_t workers, ConnectionGuard& guard) : httplib::ThreadPool(workers), guard_(guard) {}
  void enqueue(std::function<void()> fn) override {
    // Scanning comes before the job is handed over: no worker can have answered and closed the
    // socket yet, and the guard's deadline starts close to the accept.
    guard_.OnAccepted();
    httplib::ThreadPool::enqueue(std::move(fn));
  }

 private:
  ConnectionGuard& guard_;
};

// 32 random bytes make a token of 64 hex characters. The caller stores the digest and hands the
// token out once; it cannot be recovered from the digest later.
std::string NewToken(std::string* digest) {
  std::string token = RandomHex(32);
  *digest = TokenDigest(token);
  return token;
}

}  // namespace

// The limits are in bytes. The lambda takes unsigned char because isalnum is undefined for the
// negative values a plain char can hold.
bool ValidUsername(std::string_view name) {
  if (name.size() < 3 || name.size() > 16) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  });
}

// A check of shape only: one '@' with something on both sides and no white space. "a@b" passes;
// "@b", "a@" (at + 1 equals the size, 2) and "a@b@c" do not.
bool ValidEmail(std::string_view email) {
  auto at = email.find('@');
  return email.size() <= 254 && at != std::string_view::npos && at > 0 && at + 1 < email.size() &&
         email.find('@', at + 1) == std::string_view::npos &&
         std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
}

// Returns null when the password may be registered, otherwise the text Register passes on to the
// client. UTF-8 is tested here first because PasswordChars gives nullopt both for broken text and
// for control characters.
const char* PasswordProblem(std::string_view password) {
  if (!util::IsValidUtf8(password)) return "password is not valid text";
  auto chars = PasswordChars(password);
  if (!chars) return "password has control characters";
  if (*chars < kMinPasswordChars) return "password too short";
  if (*chars > kMaxPasswordChars) return "password too long";
  return nullptr;
}

bool ValidPassword(std::string_view password) { return PasswordProblem(password) == nullptr; }

// Looser than registration: one character is enough, so a short guess is hashed and refused like
// any wrong password. Empty or over-long input is turned away before it costs a key derivation.
bool AcceptableLoginPassword(std::string_view password) {
  auto chars = PasswordChars(password);
  return chars && *chars > 0 && *chars <= kMaxPasswordChars;
}

// The salt goes in as its hex text, not decoded: a 16-byte salt counts as 32 bytes here. Decoding
// it would change the result for every stored account. The hash comes out as 64 hex characters.
std::string PasswordHash(std::string_view password, std::string_view saltHex) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                    kPbkdf2Iterations, EVP_sha256(), sizeof out, out);
  return Hex(out, sizeof out);
}

// Without a salt, so that the same token gives the same digest and the store can look it up
// directly. That suits tokens of 32 random bytes, not passwords chosen by people.
std::string TokenDigest(std::string_view token) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(token.data(), token.size(), md, &len, EVP_sha256(), nullptr);
  return Hex(md, len);
}

// The limits are read from options_ because the parameter has been moved from by then; options_
// must therefore stay declared before throttle_ and guard_ in the class.
DevSite::DevSite(Options options)
    : options_(std::move(options)), throttle_(options_.loginLimits), guard_(options_.connectionLimits) {}

DevSite::~DevSite() { Stop(); }

// Uses the port actually bound, which with port 0 in the options is known only once Open() has
// succeeded.
std::string DevSite::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(boundPort_); }

// Seconds since the Unix epoch. A clock from the options replaces the system's for token expiry
// and login throttling alike; the connection guard keeps its own steady clock.
int64_t DevSite::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Can be called again: once open it returns at once. storeOpen_ is set last, so after a failure
// the other methods keep treating the store as closed and a later call starts over.
bool DevSite::OpenStore() {
  std::lock_guard lock(mu_);
  if (storeOpen_) return true;
  std::filesystem::path db;
  // Without a data folder db stays empty, which gives a database in memory and skips the import
  // below.
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    // An error here is not reported by itself; a folder that could not be made shows up as a
    // failed Open of the database.
    std::filesystem::create_directories(options_.dataDir, ec);
    db = options_.dataDir / "accounts.db";
  }
  std::string error;
  if (!store_.Open(db, &error)) {
    lastError_ = "accounts file unreadable: " + db.string() + ": " + error;
    return false;
  }
  int64_t now = Now();
  if (!db.empty() && !store_.ImportJsonOnce(options_.dataDir / "accounts.json", now + options_.tokenLifetime.count(), &error)) {
    lastError_ = error;
    return false;
  }
  store_.PurgeExpiredTokens(now);
  storeOpen_ = true;
  return true;
}

// The first check that fails decides the message. Whether a name or address is free is left to
// AddAccount's transaction, so of two registrations racing for one name only one is added.
std::optional<Session> DevSite::Register(std::string_view email, std::string_view username,
                                         std::string_view password, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Session> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!ValidUsername(username)) return fail("invalid username");
  if (!ValidEmail(email)) return fail("invalid email");
  if (const char* problem = PasswordProblem(password)) return fail(problem);
  Account acc;
  acc.email = std::string(email);
  acc.username = std::string(username);
  acc.salt = RandomHex(16);
  acc.passwordHash = PasswordHash(password, acc.salt);
  std::string digest;
  std::string token = NewToken(&digest);
  // Taken only now, so the slow key derivation above does not hold up other requests.
  std::lock_guard lock(mu_);
  if (!storeOpen_) return fail("service unavailable");
  switch (store_.AddAccount(acc, digest, Now() + options_.tokenLifetime.count())) {
    // AddAccount has filled in acc.id by now, so the session carries the complete account.
    case AccountStore::AddResult::Added: return Session{token, acc};
    case AccountStore::AddResult::UsernameTaken: return fail("username taken");
    case AccountStore::AddResult::EmailTaken: return fail("email taken");
    case AccountStore::AddResult::Failed: break;
  }
  std::fprintf(stderr, "[DevSite] accounts file could not be written: %s\n", store_.LastError().c_str());
  return fail("service unavailable");
}

// For callers without a client address. Only the message of a refusal is passed on; status and
// waiting time are dropped.
std::optional<Session> DevSite::Login(std::string_view username, std::string_view password, std::string* error) {
  LoginResult r = LoginFrom({}, username, password);
  if (!r.session && error) *error = r.error;
  return std::move(r.session);
}

// The order matters: check the password's form, copy the account out, ask the throttle, hash,
// report the outcome to the throttle, and only then store a token. Every attempt that Begin lets
// through reaches End.
LoginResult DevSite::LoginFrom(std::string_view address, std::string_view username, std::string_view password) {
  LoginResult r;
  auto refuse = [&](int status, const char* why) {
    r.status = status;
    r.error = why;
    return r;
  };
  if (!AcceptableLoginPassword(password)) return refuse(400, "invalid password");
  std::optional<Account> acc;
  {
    std::lock_guard lock(mu_);
    if (!storeOpen_) return refuse(503, "service unavailable");
    // A copy, so it stays usable after the lock is released and the hash is computed.
    acc = store_.FindByUsername(username);
  }
  // The id instead of the typed name, so the throttle's key does not depend on how the name was
  // written. An unknown name gives an empty key.
  std::string accountKey = acc ? std::to_string(acc->id) : std::string();
  // Anything but 0 is the number of seconds to wait. Asking before the hash means a throttled
  // login costs no key derivation.
  if (int64_t wait = throttle_.Begin(accountKey, address, Now())) {
    r.retryAfterSeconds = wait;
    return refuse(429, "too many failed logins");
  }
  // The slow part runs without the lock; an unknown name costs the same as a wrong password.
  static constexpr std::string_view kNoSalt = "00000000000000000000000000000000";
  std::string hash = PasswordHash(password, acc ? std::string_view(acc->salt) : kNoSalt);
  // For an unknown name the computed hash is thrown away: the test of acc comes first, which also
  // protects the access to its hash.
  bool good = acc && SameText(hash, acc->passwordHash);
  // The clock is read again because hashing took time. Success and failure are both reported.
  throttle_.End(accountKey, address, good, Now());
  if (!good) return refuse(401, "invalid credentials");
  std::string digest;
  std::string token = NewToken(&digest);
  // One reading serves both the new token's expiry and the purge of old ones, so the two cannot
  // disagree.
  int64_t now = Now();
  std::lock_guard lock(mu_);
  if (!store_.AddToken(acc->id, digest, now + options_.tokenLifetime.count(), now, options_.maxTokensPerAccount)) {
    std::fprintf(stderr, "[DevSite] accounts file could not be written: %s\n", store_.LastError().c_str());
    return refuse(503, "service unavailable");
  }
  r.session = Session{token, *acc};
  return r;
}

// Hashes the token and looks the digest up. An empty token or a closed store returns before the
// lookup and leaves *error untouched.
std::optional<Account> DevSite::AccountOfToken(std::string_view token, std::string* error) const {
  if (token.empty()) return std::nullopt;
  std::string digest = TokenDigest(token);
  AccountStore::TokenState state = AccountStore::TokenState::Unknown;
  std::optional<Account> acc;
  {
    std::lock_guard lock(mu_);
    if (!storeOpen_) return std::nullopt;
    acc = store_.AccountOfToken(digest, Now(), &state);
  }
  // Tells a client whose token ran out apart from one whose token is not known.
  if (!acc && error) *error = state == AccountStore::TokenState::Expired ? "token expired" : "unauthorized";
  return acc;
}

// This and the token counts below give 0 while the store is closed.
size_t DevSite::AccountCount() const {
  std::lock_guard lock(mu_);
  return storeOpen_ ? store_.AccountCount() : 0;
}

size_t DevSite::TokenCount() const {
  std::lock_guard lock(mu_);
  return storeOpen_ ? store_.TokenCount() : 0;
}

size_t DevSite::TokenCount(int accountId) const {
  std::lock_guard lock(mu_);
  return storeOpen_ ? store_.TokenCount(accountId) : 0;
}

// Fills the table that /api/leaderboard reads; pushes to /api/game/leaderboard-update go to a file
// and do not touch it. Before the store is open the call does nothing.
void DevSite::SetLeaderboard(std::vector<TopEntry> entries) {
  std::lock_guard lock(mu_);
  if (storeOpen_ && !store_.SetLeaderboard(entries))
    std::fprintf(stderr, "[DevSite] accounts file could not be written: %s\n", store_.LastError().c_str());
}

namespace {
// A request to the kernel, which may cut it down to its own limit.
constexpr int kListenBacklog = 1024;
}  // namespace

// The handlers capture this and run on several workers at once, so whatever they share is touched
// under mu_. Called before the port is bound, so the settings are in place when listening starts.
void DevSite::Routes() {
  server_->set_payload_max_length(kMaxBodyBytes);
  // One request a connection: the guard's deadline then bounds each request as a whole, and
  // the body of a refused request is never taken for the next one.
  server_->set_keep_alive_max_count(1);
  // httplib takes ownership of the returned pool. A setting of 0 workers is raised to 1, since an
  // empty pool would answer nobody.
  server_->new_task_queue = [this] { return new GuardedPool(std::max<size_t>(1, options_.connectionLimits.workers), guard_); };
  // httplib would read (and throw away) a body over the limit before answering; the
  // declared length is known with the headers.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Comes before any refusal: from here on the connection no longer counts as late, though its
    // deadline still runs.
    guard_.HeadersIn(req.remote_addr, req.remote_port);
    // A body sent without a declared length, such as a chunked one, is bounded by the payload
    // limit set above.
    if (!req.has_header("Content-Length")) return httplib::Server::HandlerResponse::Unhandled;
    std::string text = req.get_header_value("Content-Length");
    uint64_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole text must be a number within the limit: "65536" goes on, while "65537", "12abc",
    // "-1" and a value too large for 64 bits all end in the 413 below.
    if (ec == std::errc() && end == text.data() + text.size() && length <= kMaxBodyBytes)
      return httplib::Server::HandlerResponse::Unhandled;
    Error(res, 413, "request too large");
    return httplib::Server::HandlerResponse::Handled;
  });
  server_->Post("/api/register", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = ObjectBody(req, res);
    if (!body) return;
    std::string error;
    auto s = Register(StringField(*body, "email"), StringField(*body, "username"), StringField(*body, "password"),
                      &error);
    if (!s) {
      // The status is chosen by the message text, so rewording a message in Register without
      // changing it here turns a 409 or 503 into a 400.
      int status = error == "username taken" || error == "email taken" ? 409 : error == "service unavailable" ? 503 : 400;
      return Error(res, status, error);
    }
    Answer(res, 200, json{{"token", s->token}, {"user", UserJson(s->account)}});
  });
  server_->Post("/api/login", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = ObjectBody(req, res);
    if (!body) return;
    LoginResult r = LoginFrom(req.remote_addr, StringField(*body, "username"), StringField(*body, "password"));
    if (r.status == 429) {
      res.set_header("Retry-After", std::to_string(r.retryAfterSeconds));
      return Answer(res, 429, json{{"error", r.error}, {"retryAfter", r.retryAfterSeconds}});
    }
    if (!r.session) return Error(res, r.status, r.error);
    Answer(res, 200, json{{"token", r.session->token}, {"user", UserJson(r.session->account)}});
  });
  server_->Get("/api/me", [this](const httplib::Request& req, httplib::Response& res) {
    std::string auth = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // "<=" also refuses the bare prefix of 7 characters, so the token cut out below has at least
    // one.
    if (auth.size() <= kBearer.size() || auth.compare(0, kBearer.size(), kBearer) != 0)
      return Error(res, 401, "unauthorized");
    std::string error;
    auto acc = AccountOfToken(std::string_view(auth).substr(kBearer.size()), &error);
    if (!acc) return Error(res, 401, error);
    Answer(res, 200, json{{"user", UserJson(*acc)}});
  });
  server_->Post("/api/game/leaderboard-update", [this](const httplib::Request& req, httplib::Response& res) {
    auto body = ObjectBody(req, res);
    if (!body) return;
    // Only a push carrying the key of this site's own key file is taken.
    if (options_.dataDir.empty()) return Error(res, 403, "not configured");
    // Read anew for each push, so a changed key counts without a restart. A file that cannot be
    // opened reads as empty.
    std::ifstream keyIn(options_.dataDir / kApiKeyFile, std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(keyIn)), std::istreambuf_iterator<char>());
    key = util::Trim(key);
    // Must come before the comparison: a push without apiKey reads as empty too and would match an
    // empty key.
    if (key.empty()) return Error(res, 403, "not configured");
    const std::string given = StringField(*body, "apiKey");
    if (given.size() != key.size() || CRYPTO_memcmp(given.data(), key.data(), key.size()) != 0)
      return Error(res, 401, "unauthorized");
    {
      // Also held while writing, because all pushes share one ".part" file and two at once would
      // mix their contents.
      std::lock_guard lock(mu_);
      lastLeaderboardUpdate_ = req.body;
      ++leaderboardUpdates_;
      // Replaced whole (written beside, then renamed over): a reader never meets half a push.
      const std::filesystem::path file = options_.dataDir / kLeaderboardUpdateFile;
      // Lies in the same folder as the final file, so the rename stays within one file system and
      // replaces it in one step.
      const std::filesystem::path part = file.string() + ".part";
      bool written = false;
      {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        // The flush brings out write errors, such as a full disk, before the file counts as
        // written. The block then closes it ahead of the rename.
        written = static_cast<bool>(out << req.body) && static_cast<bool>(out.flush());
      }
      std::error_code ec;
      if (written) std::filesystem::rename(part, file, ec);
      // Leaves no partial file behind; the previous push stays in place under the final name.
      if (!written || ec) std::filesystem::remove(part, ec);
    }
    Answer(res, 200, json{{"ok", true}});
  });
  server_->Get("/api/leaderboard", [this](const httplib::Request&, httplib::Response& res) {
    std::vector<TopEntry> top;
    {
      std::lock_guard lock(mu_);
      if (storeOpen_) top = store_.Leaderboard();
    }
    // Works on a copy, outside the lock. Being stable, it keeps equal scores in the order the
    // store gave them.
    std::stable_sort(top.begin(), top.end(), [](const TopEntry& a, const TopEntry& b) { return a.score > b.score; });
    json list = json::array();
    // At most ten rows, ranked by position: scores 50, 50 and 40 get ranks 1, 2 and 3, with no
    // shared rank.
    for (size_t i = 0; i < top.size() && i < 10; ++i)
      list.push_back({{"rank", static_cast<int>(i + 1)}, {"playerName", top[i].playerName}, {"score", top[i].score}});
    Answer(res, 200, json{{"topExp", list}});
  });
}

// Returns a copy, since a push on another thread may replace the text as soon as the lock is gone.
std::string DevSite::LastLeaderboardUpdate() const {
  std::lock_guard lock(mu_);
  return lastLeaderboardUpdate_;
}

int DevSite::LeaderboardUpdatesAccepted() const {
  std::lock_guard lock(mu_);
  return leaderboardUpdates_;
}

// Binds without answering yet: clients that connect now wait in the backlog until Start() or
// Serve() listens.
bool DevSite::Open() {
  if (server_) return true;
  if (!OpenStore()) return false;
  server_ = std::make_unique<httplib::Server>();
  // httplib's default also sets SO_REUSEPORT, which lets a second stand-in bind the same
  // port and take half the logins; SO_REUSEADDR alone still allows a quick restart.
  int listening = -1;
  // Runs inside the bind calls below, while the local it captures by reference still exists, and
  // keeps the descriptor so the backlog can be raised afterwards.
  server_->set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  Routes();
  if (options_.port == 0) {
    boundPort_ = server_->bind_to_any_port(options_.host);
  } else {
    boundPort_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (boundPort_ <= 0) {
    lastError_ = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                 (options_.port ? " (is port " + std::to_string(options_.port) + " taken by another program?)" : "");
    // Without this reset the next Open() would take the leftover server for a working one and
    // return true. The store stays open for that retry.
    server_.reset();
    boundPort_ = 0;
    return false;
  }
  // httplib listens with a backlog of 5: a burst of connections (slow ones among them) would
  // leave real clients waiting for their SYN to be resent, a second and more later.
  if (listening >= 0) ::listen(listening, kListenBacklog);
  // Last, because the guard recognises connections by the port really bound, and still before the
  // first one is accepted.
  guard_.Start(boundPort_);
  return true;
}

bool DevSite::Start() {
  if (thread_.joinable()) return true;
  if (!Open()) return false;
  // Cleared before the thread exists; afterwards it could overwrite the true set by a listener
  // that ended at once.
  listenerDone_ = false;
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Set however listening ended, so that Stop() does not wait for a listener that failed to
    // start.
    listenerDone_ = true;
  });
  return true;
}

// Blocks the caller until Stop() is called or listening fails, and returns httplib's verdict.
bool DevSite::Serve() {
  if (!Open()) return false;
  bool ok = server_->listen_after_bind();
  guard_.Stop();
  return ok;
}

void DevSite::Stop() {
  // httplib's stop() only reaches a listener that is already running: one stopped right
  // after Start() would miss it and serve for ever.
  if (server_ && thread_.joinable())
    while (!server_->is_running() && !listenerDone_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The program's signal handler stops Serve() through here: the guard (which takes locks
  // and joins its thread) is stopped by Serve() itself once the listener returns.
  const bool background = thread_.joinable();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  // Only after the join: while the listener winds down, workers may still be reading from slow
  // clients, and the guard's deadline is what cuts those short. background was noted before the
  // join because the thread is no longer joinable here.
  if (background) guard_.Stop();
}

}  // namespace tdw::devsite
