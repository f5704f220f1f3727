#include "game/market/GrantQueueWatcher.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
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
  GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand());
  engine::Log::Info("[{}] İzleniyor: {} (her {} saniyede bir kontrol)", Label(), folder,
                    util::ToText(pollIntervalSeconds));
  for (;;) {
    co_await engine::WaitSeconds(pollIntervalSeconds);
    co_await ScanSpread();
  }
}

engine::Routine GrantQueueWatcher::ScanSpread() {
  const std::string folder = ResolvedFolder();
  if (!GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand())) co_return;
  std::string error;
  const auto files = GrantQueueFolder::ListGrantFiles(folder, Extension(), error);
  if (!error.empty()) {
    GrantQueueFolder::Warn(Label(), folder, ConfiguredByHand(), error, nextFolderWarn);
    co_return;
  }
  using Clock = std::chrono::steady_clock;
  auto frameStart = Clock::now();
  for (const auto& f : files) {
    ProcessGrantFile(f);
    if (std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count() >= FrameBudgetMs) {
      GrantLedger::Commit();
      co_await engine::NextFrame();
      frameStart = Clock::now();
    }
  }
  GrantLedger::Commit();
}

void GrantQueueWatcher::ProcessPendingGrants() {
  const std::string folder = ResolvedFolder();
  if (!GrantQueueFolder::EnsureUsable(Label(), folder, nextFolderWarn, ConfiguredByHand())) return;
  std::string error;
  const auto files = GrantQueueFolder::ListGrantFiles(folder, Extension(), error);
  if (!error.empty()) {
    GrantQueueFolder::Warn(Label(), folder, ConfiguredByHand(), error, nextFolderWarn);
    return;
  }
  for (const auto& f : files) ProcessGrantFile(f);
  GrantLedger::Commit();
}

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
  if (meaning && key.empty()) {
    engine::Log::Warning("[{}] '{}' okunamadı; sonraki taramada tekrar denenecek.", Label(), file.string());
    return;
  }
  // Entries written before the ledger keyed grants by meaning hold the raw name; only a name
  // with a unique part can name one purchase that way.
  const bool known = (!key.empty() && GrantLedger::Contains(Label(), key)) ||
                     (meaning && !meaning->unique.empty() && GrantLedger::Contains(Label(), name));
  if (known) {
    SetAsideDuplicate(file, meaning->accountId);
    return;
  }
  std::error_code ec;
  try {
    if (!ApplyFile(file)) return;
    if (!key.empty()) GrantLedger::Add(Label(), key);
    // The raw name too, so a server that keys by name still knows it.
    if (meaning && !meaning->unique.empty()) GrantLedger::Add(Label(), name);
    fs::remove(file, ec);
  } catch (const std::exception& e) {
    engine::Log::Error("[{}] '{}' işlenirken hata: {}", Label(), file.string(), e.what());
    TryMoveToError(file);
  }
}

void GrantQueueWatcher::SetAsideDuplicate(const fs::path& file, int accountId) {
  fs::path target = file;
  target += ".duplicate";
  std::error_code ec;
  fs::remove(target, ec);
  fs::rename(file, target, ec);
  if (ec) {
    // Could be neither moved nor deleted: never applied again, warned now and then.
    const double now = world().time().realtimeSinceStartup();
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
  TryMoveToError(file);
  return false;
}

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
