/*
 * Keeps accounts, login tokens and a leaderboard in one SQLite connection, which Open must set up
 * before any other call. Public methods build short-lived Statement objects on that connection,
 * and writes that span several statements sit inside a Transaction that rolls back on early
 * return. Names and emails are compared through lowercased key columns, while the text as entered
 * is stored beside them. Callers supply the current time and the token digests; nothing here reads
 * a clock or hashes. Failed writes leave their reason in lastError_, but lookups and counts report
 * an SQL error as an empty or zero result.
 */
#include "AccountStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tdw::devsite {

namespace {

using nlohmann::json;

// Folds only ASCII A to Z, independent of locale: "Bob" and "BOB" both give "bob", while bytes of
// non-ASCII letters pass through unchanged. Stored keys depend on this mapping, so changing it
// would leave existing rows unfindable.
std::string Key(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return out;
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  // The return code is dropped because a failed prepare leaves stmt_ null, which Step then turns
  // into SQLITE_ERROR.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  // Parameter indexes start at 1, whereas the column indexes of Int and Text start at 0.
  Statement& Bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries such as
    // Key(email), which are gone by the time Step runs.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // Meant for statements that return no rows; a SELECT that yields a row would count as failure.
  bool Run() { return Step() == SQLITE_DONE; }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  // SQL NULL becomes an empty string. The byte count is asked for after the text, since fetching
  // the text may convert the value and change its length.
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    // IMMEDIATE takes the write lock up front, so what a method reads inside the transaction can't
    // be changed by another connection before it writes.
    ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool ok() const { return ok_; }
  bool Commit() {
    // A failed COMMIT leaves done_ false, so the destructor still rolls back.
    done_ = ok_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return done_;
  }

 private:
  sqlite3* db_;
  bool ok_ = false;
  bool done_ = false;
};

// Runs at every Open; IF NOT EXISTS leaves an existing table as it is, so a column added here
// won't reach older databases. accounts.id is an alias of the rowid, which AddAccount relies on.
// tokens keeps its implicit rowid, which AddToken uses as issue order.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  username TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  username_key TEXT NOT NULL UNIQUE,
  salt TEXT NOT NULL,
  password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  digest TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens(expires_at);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id);
CREATE TABLE IF NOT EXISTS top_exp(
  position INTEGER PRIMARY KEY,
  player_name TEXT NOT NULL,
  score INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS meta(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
)";

// Key of the meta row that blocks a second import. Changing this text would make databases already
// imported look new.
constexpr const char* kImportedMark = "accounts_json_imported";

// Expects id, email, username, salt and password_hash in that order from column first.
// AccountOfToken passes 1 because its column 0 holds the expiry.
Account ReadAccount(const Statement& s, int first = 0) {
  return Account{static_cast<int>(s.Int(first)), s.Text(first + 1), s.Text(first + 2), s.Text(first + 3),
                 s.Text(first + 4)};
}

}  // namespace

// sqlite3_close refuses while a statement is still unfinalised, so no Statement may outlive the
// connection it was prepared on.
void AccountStore::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

AccountStore::AccountStore() = default;
AccountStore::~AccountStore() = default;

// Returns false so that callers can write "return Fail(...)". sqlite3_errmsg describes the latest
// call on the connection, so this must run before anything else touches it; in a return expression
// it runs before the Transaction destructor issues ROLLBACK.
bool AccountStore::Fail(const char* what) const {
  lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_.get()) : "no database");
  return false;
}

bool AccountStore::Exec(const char* sql) {
  return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(sql);
}

// Closes any earlier connection first, so a failed Open leaves the store with none. An empty path
// gives an in-memory database, for which the WAL step is skipped. NOMUTEX means that threads must
// not use this connection at the same time.
bool AccountStore::Open(const std::filesystem::path& file, std::string* error) {
  db_.reset();
  sqlite3* raw = nullptr;
  std::string name = file.empty() ? std::string(":memory:") : file.string();
  int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Taken over before rc is checked: a failed open usually still returns a handle, which holds the
  // error message and has to be closed.
  db_.reset(raw);
  bool ok = rc == SQLITE_OK || Fail("open");
  // A file that is not a database fails at its first read, here.
  ok = ok && (file.empty() || Exec("PRAGMA journal_mode=WAL")) && Exec("PRAGMA synchronous=NORMAL") &&
       Exec("PRAGMA foreign_keys=ON") && Exec(kSchema);
  // Lets a later BEGIN IMMEDIATE wait up to five seconds for another connection's lock before it
  // fails as busy.
  if (ok) sqlite3_busy_timeout(db_.get(), 5000);
  if (!ok) {
    if (error) *error = lastError_;
    db_.reset();
  }
  return ok;
}

// Returns true when there is nothing to do, either because the file is absent or the mark is set.
// Rows and mark commit together, so a failure part way leaves neither and the import can be tried
// again.
bool AccountStore::ImportJsonOnce(const std::filesystem::path& jsonFile, int64_t tokenExpiresAt, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(jsonFile, ec)) return true;
  {
    Statement mark(db_.get(), "SELECT value FROM meta WHERE key = ?");
    if (mark.Bind(1, kImportedMark).Step() == SQLITE_ROW) return true;
  }
  std::ifstream in(jsonFile, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, bad JSON yields a discarded value, which the next check catches.
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("accounts") || !j["accounts"].is_array()) {
    if (error) *error = "accounts file unreadable: " + jsonFile.string();
    return false;
  }
  // A mistyped field in the old file is skipped, never thrown.
  auto text = [](const json& o, const char* k) {
    auto it = o.find(k);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto fail = [&](const char* what) {
    Fail(what);
    if (error) *error = "accounts file not imported: " + lastError_;
    return false;
  };
  Transaction tx(db_.get());
  if (!tx.ok()) return fail("import");
  for (const auto& a : j["accounts"]) {
    if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer()) continue;
    int64_t id = a["id"].get<int64_t>();
    std::string username = text(a, "username");
    if (id < 1 || username.empty()) continue;
    std::string email = text(a, "email");
    // Accounts keep their old ids so that the token map below still points at them. OR IGNORE
    // drops a record whose id or key is already present, so the first one wins.
    Statement ins(db_.get(),
                  "INSERT OR IGNORE INTO accounts(id, email, username, email_key, username_key, salt, password_hash) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?)");
    ins.Bind(1, id).Bind(2, email).Bind(3, username).Bind(4, Key(email)).Bind(5, Key(username));
    ins.Bind(6, text(a, "salt")).Bind(7, text(a, "passwordHash"));
    if (!ins.Run()) return fail("import account");
  }
  if (j.contains("tokens") && j["tokens"].is_object()) {
    for (auto& [digest, id] : j["tokens"].items()) {
      if (!id.is_number_integer()) continue;
      // Selecting from accounts yields no row when the token's account wasn't imported, so that
      // token is skipped. A plain VALUES insert would break the foreign key and fail the whole
      // import. All imported tokens get the same expiry.
      Statement ins(db_.get(),
                    "INSERT OR IGNORE INTO tokens(digest, account_id, expires_at) "
                    "SELECT ?, id, ? FROM accounts WHERE id = ?");
      if (!ins.Bind(1, digest).Bind(2, tokenExpiresAt).Bind(3, id.get<int64_t>()).Run()) return fail("import token");
    }
  }
  if (j.contains("topExp") && j["topExp"].is_array()) {
    int64_t position = 0;
    for (const auto& e : j["topExp"]) {
      if (!e.is_object()) continue;
      int64_t score = e.contains("score") && e["score"].is_number_integer() ? e["score"].get<int64_t>() : 0;
      Statement ins(db_.get(), "INSERT INTO top_exp(position, player_name, score) VALUES(?, ?, ?)");
      // position advances only for objects, so a skipped entry leaves no gap: object, number,
      // object become 1 and 2. The insert is plain, so a position already in the table fails the
      // import.
      if (!ins.Bind(1, ++position).Bind(2, text(e, "playerName")).Bind(3, score).Run()) return fail("import leaderboard");
    }
  }
  Statement mark(db_.get(), "INSERT INTO meta(key, value) VALUES(?, ?)");
  if (!mark.Bind(1, kImportedMark).Bind(2, jsonFile.string()).Run() || !tx.Commit()) return fail("import");
  // The database is the record from now on; the renamed file shows that it was taken in.
  auto done = jsonFile;
  done += ".imported";
  // Appends to the full name, as in accounts.json.imported. A failed rename is ignored because the
  // committed mark already prevents a repeat.
  std::filesystem::rename(jsonFile, done, ec);
  return true;
}

AccountStore::AddResult AccountStore::AddAccount(Account& account, std::string_view tokenDigest,
                                                 int64_t tokenExpiresAt) {
  Transaction tx(db_.get());
  auto failed = [&] {
    Fail("add account");
    return AddResult::Failed;
  };
  if (!tx.ok()) return failed();
  {
    // The selected expression is 1 if the row found has the same username key and 0 if only its
    // email key matches, which picks the result below. Returning here rolls back a transaction
    // that has written nothing.
    Statement taken(db_.get(), "SELECT username_key = ? FROM accounts WHERE username_key = ? OR email_key = ? LIMIT 1");
    std::string user = Key(account.username), mail = Key(account.email);
    if (taken.Bind(1, user).Bind(2, user).Bind(3, mail).Step() == SQLITE_ROW)
      return taken.Int(0) ? AddResult::UsernameTaken : AddResult::EmailTaken;
  }
  Statement ins(db_.get(),
                "INSERT INTO accounts(email, username, email_key, username_key, salt, password_hash) "
                "VALUES(?, ?, ?, ?, ?, ?)");
  ins.Bind(1, account.email).Bind(2, account.username).Bind(3, Key(account.email)).Bind(4, Key(account.username));
  ins.Bind(5, account.salt).Bind(6, account.passwordHash);
  if (!ins.Run()) return failed();
  // Must be read before the token insert, which would replace it with the token's own rowid.
  int64_t id = sqlite3_last_insert_rowid(db_.get());
  Statement tok(db_.get(), "INSERT INTO tokens(digest, account_id, expires_at) VALUES(?, ?, ?)");
  if (!tok.Bind(1, tokenDigest).Bind(2, id).Bind(3, tokenExpiresAt).Run() || !tx.Commit()) return failed();
  // Set only after the commit, so the caller's account keeps its id unchanged on any other result.
  account.id = static_cast<int>(id);
  return AddResult::Added;
}

std::optional<Account> AccountStore::FindByUsername(std::string_view username) const {
  Statement s(db_.get(), "SELECT id, email, username, salt, password_hash FROM accounts WHERE username_key = ?");
  if (s.Bind(1, Key(username)).Step() != SQLITE_ROW) return std::nullopt;
  return ReadAccount(s);
}

// Purges expired tokens of all accounts, adds the new one, then trims this account's list, all or
// nothing. The trim comes last so that the new token counts: with a limit of 3 and 3 live tokens,
// the fourth goes in and the oldest goes out. A limit of 0 means no trimming.
bool AccountStore::AddToken(int accountId, std::string_view tokenDigest, int64_t expiresAt, int64_t now,
                            size_t keepPerAccount) {
  Transaction tx(db_.get());
  if (!tx.ok()) return Fail("add token");
  Statement purge(db_.get(), "DELETE FROM tokens WHERE expires_at <= ?");
  Statement ins(db_.get(), "INSERT INTO tokens(digest, account_id, expires_at) VALUES(?, ?, ?)");
  if (!purge.Bind(1, now).Run() || !ins.Bind(1, tokenDigest).Bind(2, int64_t{accountId}).Bind(3, expiresAt).Run())
    return Fail("add token");
  // Rows go in in issue order, so the highest row ids are the newest tokens.
  if (keepPerAccount > 0) {
    Statement cap(db_.get(),
                  "DELETE FROM tokens WHERE account_id = ?1 AND rowid NOT IN "
                  "(SELECT rowid FROM tokens WHERE account_id = ?1 ORDER BY rowid DESC LIMIT ?2)");
    if (!cap.Bind(1, int64_t{accountId}).Bind(2, static_cast<int64_t>(keepPerAccount)).Run()) return Fail("add token");
  }
  if (!tx.Commit()) return Fail("add token");
  return true;
}

// Reads only, and leaves expired rows in place. Once such a row has been purged, the same digest
// reports Unknown instead of Expired.
std::optional<Account> AccountStore::AccountOfToken(std::string_view tokenDigest, int64_t now, TokenState* state) const {
  Statement s(db_.get(),
              "SELECT t.expires_at, a.id, a.email, a.username, a.salt, a.password_hash "
              "FROM tokens t JOIN accounts a ON a.id = t.account_id WHERE t.digest = ?");
  if (s.Bind(1, tokenDigest).Step() != SQLITE_ROW) {
    if (state) *state = TokenState::Unknown;
    return std::nullopt;
  }
  // A token is dead at its expiry second itself: expiry 100 is valid at 99 and expired at 100. The
  // purge queries use the same comparison.
  if (s.Int(0) <= now) {
    if (state) *state = TokenState::Expired;
    return std::nullopt;
  }
  if (state) *state = TokenState::Valid;
  return ReadAccount(s, 1);
}

// Returns the number of rows deleted; 0 can also mean failure, in which case lastError_ is set.
size_t AccountStore::PurgeExpiredTokens(int64_t now) {
  Statement s(db_.get(), "DELETE FROM tokens WHERE expires_at <= ?");
  if (!s.Bind(1, now).Run()) {
    Fail("purge tokens");
    return 0;
  }
  return static_cast<size_t>(sqlite3_changes(db_.get()));
}

size_t AccountStore::AccountCount() const {
  Statement s(db_.get(), "SELECT COUNT(*) FROM accounts");
  return s.Step() == SQLITE_ROW ? static_cast<size_t>(s.Int(0)) : 0;
}

// Includes expired tokens that haven't been purged yet.
size_t AccountStore::TokenCount() const {
  Statement s(db_.get(), "SELECT COUNT(*) FROM tokens");
  return s.Step() == SQLITE_ROW ? static_cast<size_t>(s.Int(0)) : 0;
}

size_t AccountStore::TokenCount(int accountId) const {
  Statement s(db_.get(), "SELECT COUNT(*) FROM tokens WHERE account_id = ?");
  return s.Bind(1, int64_t{accountId}).Step() == SQLITE_ROW ? static_cast<size_t>(s.Int(0)) : 0;
}

// Returns entries in stored position order, without sorting by score. An error while stepping ends
// the loop and gives the rows read so far.
std::vector<TopEntry> AccountStore::Leaderboard() const {
  std::vector<TopEntry> out;
  Statement s(db_.get(), "SELECT player_name, score FROM top_exp ORDER BY position");
  while (s.Step() == SQLITE_ROW) out.push_back({s.Text(0), s.Int(1)});
  return out;
}

// Replaces the whole list, numbering entries from 1 in the order given. The old rows must go first
// or their positions would collide; on failure the rollback brings them back. An empty vector
// clears the board.
bool AccountStore::SetLeaderboard(const std::vector<TopEntry>& entries) {
  Transaction tx(db_.get());
  if (!tx.ok()) return Fail("leaderboard");
  Statement clear(db_.get(), "DELETE FROM top_exp");
  if (!clear.Run()) return Fail("leaderboard");
  int64_t position = 0;
  for (const auto& e : entries) {
    Statement ins(db_.get(), "INSERT INTO top_exp(position, player_name, score) VALUES(?, ?, ?)");
    if (!ins.Bind(1, ++position).Bind(2, e.playerName).Bind(3, e.score).Run()) return Fail("leaderboard");
  }
  return tx.Commit() || Fail("leaderboard");
}

}  // namespace tdw::devsite
