#pragma once
// A local stand-in of the game's website: the account endpoints the client and the server
// call, on loopback. Accounts live in memory and, when a data folder is given, in
// "accounts.json" there. Passwords are kept as salted PBKDF2 hashes and tokens only as
// SHA-256 digests, so the file yields neither.
//
//   POST /api/register  {"email","username","password"} -> 200 {"token","user":{"id","email","username"}}
//   POST /api/login     {"username","password"}         -> 200 {"token","user":{...}} | 401 {"error"}
//   GET  /api/me        Authorization: Bearer <token>    -> 200 {"user":{...}} | 401 {"error"}
//   GET  /api/leaderboard                                -> 200 {"topExp":[{"rank","playerName","score"}]}
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace httplib {
class Server;
}

namespace tdw::devsite {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8090;               // 0: any free port
  std::filesystem::path dataDir; // empty: accounts in memory only
};

struct Account {
  int id = 0;
  std::string email;
  std::string username;
  std::string salt;          // hex
  std::string passwordHash;  // hex PBKDF2-SHA256
};

struct TopEntry {
  std::string playerName;
  int64_t score = 0;
};

// The result of a register or login: the issued bearer token and the account.
struct Session {
  std::string token;
  Account account;
};

class DevSite {
 public:
  explicit DevSite(Options options);
  ~DevSite();
  DevSite(const DevSite&) = delete;
  DevSite& operator=(const DevSite&) = delete;

  // Loads the account file, binds and starts serving on a background thread.
  // False when the file is unreadable or the address cannot be bound (see LastError()).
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
  std::optional<Session> Login(std::string_view username, std::string_view password, std::string* error);
  std::optional<Account> AccountOfToken(std::string_view token) const;
  size_t AccountCount() const;
  void SetLeaderboard(std::vector<TopEntry> entries);

 private:
  void Routes();
  bool LoadFile();
  bool SaveFileLocked() const;
  std::string IssueTokenLocked(int accountId);

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int boundPort_ = 0;
  std::string lastError_;

  mutable std::mutex mu_;
  std::vector<Account> accounts_;
  std::unordered_map<std::string, int> tokenDigestToId_;
  std::vector<TopEntry> leaderboard_;
  int nextId_ = 1;
};

// Rules of the stand-in (the real website's are its own).
bool ValidUsername(std::string_view name);
bool ValidEmail(std::string_view email);
bool ValidPassword(std::string_view password);

}  // namespace tdw::devsite
