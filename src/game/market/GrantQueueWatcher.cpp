/*
 * Runs the life of a grant file from discovery to deletion. Once the server is active, a routine
 * settles leftovers of the last run and then alternates between waiting and scanning. A scan lists
 * the folder and feeds it to ProcessSome, which opens a transaction, sends each file through
 * ProcessGrantFile and commits the ledger before the transaction closes. ProcessGrantFile asks the
 * ledger first, lets the derived class apply the file, records it and renames it. `taken_` carries
 * the renamed files from there back to ProcessSome, which deletes them when the transaction is
 * durable.
 */
#include "game/market/GrantQueueWatcher.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ValueTransaction.h"
#include "game/market/GrantQueueFolder.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "engine/Resources.h"
#include "util/Crypto.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace fs = std::filesystem;

std::string GrantQueueWatcher::ResolvedFolder() const { return GrantQueueFolder::Resolve(queueFolder, Label()); }

bool GrantQueueWatcher::ConfiguredByHand() const { return !util::IsNullOrWhiteSpace(queueFolder); }

bool GrantQueueWatcher::ServerActive() const { return net::NetworkServer::For(world()).active(); }

void GrantQueueWatcher::Start() { StartRoutine(WaitForServerThenPoll()); }

engine::Routine GrantQueueWatcher::WaitForServerThenPoll() {
  while (!ServerActive()) co_await engine::WaitSeconds(ServerCheckSeconds);
  GrantQueueFolder::EnsureRootCached();
  const std::string folder = ResolvedFolder();
  // What the last run left taken is settled now, not at the first scan a poll later.
  if (GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand())) SettleTakenFiles(folder);
  engine::Log::Info("[{}] İzleniyor: {} (her {} saniyede bir kontrol)", Label(), folder,
                    util::ToText(pollIntervalSeconds));
  for (;;) {
    // The wait comes first and the scan is awaited, so the interval runs from the end of one scan
    // to the start of the next; a long backlog pushes the next poll back.
    co_await engine::WaitSeconds(pollIntervalSeconds);
    co_await ScanSpread();
  }
}

engine::Routine GrantQueueWatcher::ScanSpread() {
  // Resolved again for each scan, so a changed `queueFolder` takes effect without a restart.
  const std::string folder = ResolvedFolder();
  if (!GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand())) co_return;
  SettleTakenFiles(folder);
  std::string error;
  const auto files = GrantQueueFolder::ListGrantFiles(folder, Extension(), error);
  if (!error.empty()) {
    GrantQueueFolder::Warn(Label(), folder, ConfiguredByHand(), error, nextFolderWarn);
    co_return;
  }
  // The listing is taken once: files that arrive while it is spread over frames wait for the next
  // scan. Each round is a transaction of its own.
  for (size_t next = ProcessSome(files, 0, true); next < files.size(); next = ProcessSome(files, next, true))
    co_await engine::NextFrame();
}

void GrantQueueWatcher::ProcessPendingGrants() {
  const std::string folder = ResolvedFolder();
  if (!GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand())) return;
  SettleTakenFiles(folder);
  std::string error;
  const auto files = GrantQueueFolder::ListGrantFiles(folder, Extension(), error);
  if (!error.empty()) {
    GrantQueueFolder::Warn(Label(), folder, ConfiguredByHand(), error, nextFolderWarn);
    return;
  }
  ProcessSome(files, 0, false);
}

// The clock is checked after a file, so every call with files left handles at least one and the
// loop in ScanSpread always advances. With files of 3 ms each, the second ends at 6 ms, past the 4
// ms budget, and the rest wait for the next frame.
size_t GrantQueueWatcher::ProcessSome(const std::vector<fs::path>& files, size_t next, bool budget) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  ValueTransaction tx;  // the grants, their accounts and the ledger
  taken_.clear();
  while (next < files.size()) {
    ProcessGrantFile(files[next++]);
    if (budget && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= FrameBudgetMs) break;
  }
  GrantLedger::Commit();
  if (!taken_.empty())
    tx.OnDurable([taken = std::move(taken_)] {
      std::error_code ec;
      for (const fs::path& f : taken) fs::remove(f, ec);
    });
  taken_.clear();
  return next;
}

// Runs once per watcher. Files taken during this run must not be settled here: the ledger in
// memory already names them, so they would be deleted before their grant is on disk.
void GrantQueueWatcher::SettleTakenFiles(const std::string& folder) {
  if (takenSettled_) return;
  takenSettled_ = true;
  std::string error;
  const std::string suffix = std::string(Extension()) + TakenSuffix;
  for (const fs::path& taken : GrantQueueFolder::ListGrantFiles(folder, suffix, error)) {
    fs::path file = taken;
    file.replace_extension();  // "<name>.pack.taken" -> "<name>.pack"
    const std::optional<GrantMeaning> meaning = Meaning(file);
    // The meaning comes from the restored name, but the digest has to be read from the file under
    // its present ".taken" name.
    const std::string key = LedgerKey(taken, meaning);
    const bool applied = (!key.empty() && GrantLedger::Contains(Label(), key)) ||
                         (meaning && !meaning->unique.empty() && GrantLedger::Contains(Label(), file.filename().string()));
    std::error_code ec;
    if (applied) {
      // The existence check keeps the rename from overwriting a new purchase file of the same
      // name.
      fs::remove(taken, ec);
    } else if (!fs::exists(file, ec)) {
      // Its grant never reached the disk: back in the queue, applied by this scan.
      fs::rename(taken, file, ec);
      engine::Log::Warning("[{}] '{}' son kapanıştan önce diske yazılamamıştı; yeniden kuyruğa alındı.", Label(),
                           file.filename().string());
    } else {
      engine::Log::Warning("[{}] '{}' bekliyor: aynı adlı yeni bir dosya kuyrukta.", Label(), taken.filename().string());
    }
  }
}

// For account 2, a `what` of "w" and a unique part "abc" the key is "=2|w|u:abc"; without a unique
// part it ends in "d:" and the digest instead. Control characters are replaced because the ledger
// file is split at line breaks and at the first tab.
std::string GrantQueueWatcher::LedgerKey(const fs::path& file, const std::optional<GrantMeaning>& meaning) const {
  if (!meaning) return {};
  std::string key = fmt::format("={}|{}|", meaning->accountId, meaning->what);
  if (!meaning->unique.empty()) {
    // One ledger line per key, whatever a file name holds.
    std::string unique = meaning->unique;
    for (char& c : unique)
      if (c == '\n' || c == '\r' || c == '\t') c = '?';
    return key + "u:" + unique;
  }
  const std::optional<std::string> bytes = engine::ReadFileText(file);
  if (!bytes) return {};
  return key + "d:" + util::Sha256Hex(*bytes);
}

void GrantQueueWatcher::ProcessGrantFile(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::optional<GrantMeaning> meaning = Meaning(file);
  const std::string key = LedgerKey(file, meaning);
  // A parsed name with an empty key means the bytes could not be read. The file stays where it is,
  // since without a key a repeat could not be recognised.
  if (meaning && key.empty()) {
    engine::Log::Warning("[{}] '{}' okunamadı; sonraki taramada tekrar denenecek.", Label(), file.string());
    return;
  }
  // Entries written before the ledger keyed grants by meaning hold the raw name; only a name
  // with a unique part can name one purchase that way.
  const bool known = (!key.empty() && GrantLedger::Contains(Label(), key)) ||
                     (meaning && !meaning->unique.empty() && GrantLedger::Contains(Label(), name));
  // `known` implies that `meaning` is set, because an unparsed name yields an empty key; that
  // makes the dereference below valid.
  if (known) {
    SetAsideDuplicate(file, meaning->accountId);
    return;
  }
  std::error_code ec;
  try {
    if (!ApplyFile(file)) return;
    // Recorded before the file is moved: should both rename and removal fail, the next scan finds
    // the key and does not grant again.
    if (!key.empty()) GrantLedger::Add(Label(), key);
    // The raw name too, so a server that keys by name still knows it.
    if (meaning && !meaning->unique.empty()) GrantLedger::Add(Label(), name);
    // Out of the queue now; deleted once the grant is on disk.
    fs::path taken = file;
    taken += TakenSuffix;
    fs::rename(file, taken, ec);
    if (ec) fs::remove(file, ec);
    else if (ValueTransaction::IsOpen()) taken_.push_back(std::move(taken));
    else fs::remove(taken, ec);
  } catch (const std::exception& e) {
    engine::Log::Error("[{}] '{}' işlenirken hata: {}", Label(), file.string(), e.what());
    TryMoveToError(file);
  }
}

// A successful move is reported in the log and the audit; the log line comes first, so an audit
// that throws loses nothing else.
void GrantQueueWatcher::SetAsideDuplicate(const fs::path& file, int accountId) {
  fs::path target = file;
  target += ".duplicate";
  std::error_code ec;
  fs::remove(target, ec);
  fs::rename(file, target, ec);
  if (ec) {
    // Could be neither moved nor deleted: never applied again, warned now and then.
    const double now = world().time().realtimeSinceStartup();
    // `nextLedgerWarn` is shared by all files of this watcher, so several stuck files together
    // cause one warning per interval.
    if (now >= nextLedgerWarn) {
      nextLedgerWarn = now + GrantQueueFolder::WarnIntervalSeconds;
      engine::Log::Warning("[{}] '{}' daha önce uygulandı ama kenara alınamıyor; tekrar uygulanmadan atlanıyor.",
                           Label(), file.string());
    }
    return;
  }
  engine::Log::Warning("[{}] '{}' daha önce uygulanmış bir satın almanın tekrarı; uygulanmadı, '{}' olarak kenara alındı.",
                       Label(), file.filename().string(), target.filename().string());
  try {
    ServerAuditLog::Signal("queue.grant_duplicate", accountId, std::string_view{},
                           fmt::format("{} dosyası daha önce uygulanmış bir satın almanın tekrarı: {}", Label(),
                                       file.filename().string()),
                           AuditSeverity::Warn,
                           fmt::format(R"({{"queue":{},"account":{},"file":{}}})", ServerAuditLog::JsonString(Label()),
                                       accountId, ServerAuditLog::JsonString(file.filename().string())));
  } catch (...) {
  }
}

void GrantQueueWatcher::TryMoveToError(const fs::path& file) { GrantQueueFolder::MoveToError(file); }

// The read has to come before IsLoadFailed, which can only report a load that was attempted; the
// value itself is not needed.
bool GrantQueueWatcher::OfflineStoreUsable(int accountId, const fs::path& file) {
  // Reading a key loads the account's file when it is not in memory yet.
  (void)PlayerSaveUtility::HasKey(accountId, "Wallet_Gold");
  if (!PlayerSaveUtility::IsLoadFailed(accountId)) return true;
  engine::Log::Error("[{}] accountId={} kayıt dosyası okunamadı; '{}' uygulanmadı, tekrar için kenara alındı.", Label(),
                     accountId, file.string());
  try {
    ServerAuditLog::Signal("queue.grant_failed", accountId, std::string_view{},
                           fmt::format("{} dosyası uygulanamadı (hesap kaydı okunamadı): {}", Label(),
                                       file.filename().string()),
                           AuditSeverity::Alert,
                           fmt::format(R"({{"queue":{},"account":{},"file":{}}})", ServerAuditLog::JsonString(Label()),
                                       accountId, ServerAuditLog::JsonString(file.filename().string())));
  } catch (...) {
  }
  // Nothing was recorded in the ledger, so giving the file its old name back lets a later scan
  // apply it.
  TryMoveToError(file);
  return false;
}

// Walks all spawned objects and skips entries without an identity, owner or ship profile. Null
// means that no world is current or that no spawned profile carries the id.
engine::GameObject* GrantQueueWatcher::FindOnlineBuyer(int accountId) {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  for (const auto& [netId, identity] : net::NetworkServer::For(*w).spawned()) {
    engine::GameObject* g = identity ? identity->Owner() : nullptr;
    auto* profile = g ? g->GetComponent<PlayerShipProfileOnline>() : nullptr;
    if (profile && profile->accountId == accountId) return g;
  }
  return nullptr;
}

}  // namespace tdw
