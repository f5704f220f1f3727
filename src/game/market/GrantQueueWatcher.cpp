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

void GrantQueueWatcher::ProcessGrantFile(const fs::path& file) {
  const std::string name = file.filename().string();
  std::error_code ec;
  if (GrantLedger::Contains(Label(), name)) {
    // Applied before, but it could be neither deleted nor set aside then: never again.
    if (fs::remove(file, ec) && !ec) return;
    const double now = world().time().realtimeSinceStartup();
    if (now >= nextLedgerWarn) {
      nextLedgerWarn = now + GrantQueueFolder::WarnIntervalSeconds;
      engine::Log::Warning("[{}] '{}' daha önce uygulandı ama silinemiyor; tekrar uygulanmadan atlanıyor.", Label(),
                           file.string());
    }
    return;
  }
  try {
    if (!ApplyFile(file)) return;
    GrantLedger::Add(Label(), name);
    fs::remove(file, ec);
  } catch (const std::exception& e) {
    engine::Log::Error("[{}] '{}' işlenirken hata: {}", Label(), file.string(), e.what());
    TryMoveToError(file);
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
