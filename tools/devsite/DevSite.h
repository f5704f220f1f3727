#pragma once
// A local stand-in of the game's website: the account endpoints the client and the server
// call, on loopback. Accounts live in an SQLite database, "accounts.db" in the data folder
// when one is given (an "accounts.json" of earlier versions is imported once), else in
// memory. Passwords are kept as salted PBKDF2 hashes and tokens only as SHA-256 digests, so
// the file yields neither. Tokens expire (30 days unless set), and failed logins are limited
// per account and per client address. A request must be whole within a few seconds of its
// connection, an address holds only a few connections at once, and a body declared over the
// limit is refused before any of it is read.
//
//   POST /api/register  {"email","username","password"} -> 200 {"token","user":{"id","email","username"}}
//   POST /api/login     {"username","password"}         -> 200 {"token","user":{...}} | 400 | 401 {"error"}
//                                                          | 429 {"error","retryAfter"} with Retry-After
//   GET  /api/me        Authorization: Bearer <token>    -> 200 {"user":{...}} | 401 {"error"}
//   GET  /api/leaderboard                                -> 200 {"topExp":[{"rank","playerName","score"}]}
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AccountStore.h"
#include "ConnectionGuard.h"
#include "LoginThrottle.h"

namespace httplib {
class Server;
}

namespace tdw::devsite {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8090;               // 0: any free port
  std::filesystem::path dataDir; // empty: accounts in memory only
  std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 30);
  LoginLimits loginLimits;
  ConnectionLimits connectionLimits;
  // Tokens an account keeps: a login past this many forgets its oldest (0: no cap).
  size_t maxTokensPerAccount = 10;
  // Unix seconds; empty: the system clock (tests set their own).
  std::function<int64_t()> clock;
};

// The result of a register or login: the issued bearer token and the account.
struct Session {
  std::string token;
  Account account;
};

// A login as the endpoint answers it: a session, or the HTTP status with the website's
// wording (and, for 429, the seconds until another try).
struct LoginResult {
  std::optional<Session> session;
  int status = 200;
  std::string error;
  int64_t retryAfterSeconds = 0;
};

class DevSite {
 public:
  explicit DevSite(Options options);
  ~DevSite();
  DevSite(const DevSite&) = delete;
  DevSite& operator=(const DevSite&) = delete;

  // Opens the account database, binds and starts serving on a background thread.
  // False when the database or an old account file is unreadable or the address cannot
  // be bound (see LastError()).
  bool Start();
  void Stop();
  // Open() loads and binds; Serve() then answers on the calling thread until Stop()
  // (the program's main uses these two; Start() is both on a background thread).
  bool Open();
  bool Serve();
  int Port() const { return boundPort_; }
  std::string BaseUrl() const;
  const std::string& LastError() const { return lastError_; }

  // The account operations behind the endpoints; `error` gets the website's wording.
  std::optional<Session> Register(std::string_view email, std::string_view username, std::string_view password,
                                  std::string* error);
  // A login not tied to a client address (the per-account limit still holds).
  std::optional<Session> Login(std::string_view username, std::string_view password, std::string* error);
  LoginResult LoginFrom(std::string_view address, std::string_view username, std::string_view password);
  // `error`, when given, says "token expired" for a token past its expiry.
  std::optional<Account> AccountOfToken(std::string_view token, std::string* error = nullptr) const;
  size_t AccountCount() const;
  size_t TokenCount() const;
  size_t TokenCount(int accountId) const;
  ConnectionGuardStats GuardStats() const { return guard_.Stats(); }
  void SetLeaderboard(std::vector<TopEntry> entries);
  // The key file the game server's top-list push must match ("game_api_key.txt" in the data
  // folder), and where the last accepted push is kept ("leaderboard_update.json").
  static constexpr const char* kApiKeyFile = "game_api_key.txt";
  static constexpr const char* kLeaderboardUpdateFile = "leaderboard_update.json";
  // The body of the last accepted push; empty before the first.
  std::string LastLeaderboardUpdate() const;
  int LeaderboardUpdatesAccepted() const;

 private:
  void Routes();
  bool OpenStore();
  int64_t Now() const;

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> listenerDone_{false};
  int boundPort_ = 0;
  std::string lastError_;

  // Guards the store only; passwords are hashed outside it.
  mutable std::mutex mu_;
  AccountStore store_;
  bool storeOpen_ = false;
  LoginThrottle throttle_;
  ConnectionGuard guard_;
  std::string lastLeaderboardUpdate_;  // mu_
  int leaderboardUpdates_ = 0;         // mu_
};

// Rules of the stand-in (the real website's are its own).
bool ValidUsername(std::string_view name);
bool ValidEmail(std::string_view email);
// Why a new password is refused, or nullptr when it is fine: it must be well-formed UTF-8
// of 6 to 128 characters (code points, not bytes), none of them a control character.
const char* PasswordProblem(std::string_view password);
bool ValidPassword(std::string_view password);
// At login only what no password could contain is refused: an empty one, control
// characters, text that is not UTF-8, or one over the length limit.
bool AcceptableLoginPassword(std::string_view password);
// The stored forms, as the account file holds them.
std::string PasswordHash(std::string_view password, std::string_view saltHex);
std::string TokenDigest(std::string_view token);

}  // namespace tdw::devsite
