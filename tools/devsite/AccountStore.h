#pragma once
// The stand-in's accounts, tokens and leaderboard in one SQLite database ("accounts.db"
// in the data folder, or in memory without one). The file runs in WAL mode and every change
// is one transaction, so a crash leaves either the old or the new state. Tokens are kept
// only as SHA-256 digests with their expiry, passwords only as salted PBKDF2 hashes.
//
// Not thread-safe: the site serialises calls with its own lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tdw::devsite {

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

class AccountStore {
 public:
  AccountStore();
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Opens or creates the database (an empty path: in memory). False with `error` set when
  // the file is not a database or cannot be written.
  bool Open(const std::filesystem::path& file, std::string* error);
  // Brings in the accounts, tokens and leaderboard of the earlier JSON file, once: the
  // database remembers the import, and the file is renamed to "<name>.imported". Imported
  // tokens had no expiry; they get `tokenExpiresAt`. False on an unreadable file.
  bool ImportJsonOnce(const std::filesystem::path& jsonFile, int64_t tokenExpiresAt, std::string* error);

  enum class AddResult { Added, UsernameTaken, EmailTaken, Failed };
  // Adds the account (its id is filled in) and its first token in one transaction.
  // Names and e-mail addresses are unique without regard to ASCII case.
  AddResult AddAccount(Account& account, std::string_view tokenDigest, int64_t tokenExpiresAt);
  std::optional<Account> FindByUsername(std::string_view username) const;
  // Stores a token and purges the expired ones and, of the account's, all but the newest
  // `keepPerAccount` (0: no cap), in one transaction.
  bool AddToken(int accountId, std::string_view tokenDigest, int64_t expiresAt, int64_t now, size_t keepPerAccount = 0);
  enum class TokenState { Valid, Expired, Unknown };
  std::optional<Account> AccountOfToken(std::string_view tokenDigest, int64_t now, TokenState* state) const;
  // Tokens whose expiry is at or before `now` are deleted; returns how many.
  size_t PurgeExpiredTokens(int64_t now);

  size_t AccountCount() const;
  size_t TokenCount() const;
  size_t TokenCount(int accountId) const;
  std::vector<TopEntry> Leaderboard() const;
  bool SetLeaderboard(const std::vector<TopEntry>& entries);

  const std::string& LastError() const { return lastError_; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  bool Exec(const char* sql);
  bool Fail(const char* what) const;

  std::unique_ptr<sqlite3, Closer> db_;
  mutable std::string lastError_;
};

}  // namespace tdw::devsite
