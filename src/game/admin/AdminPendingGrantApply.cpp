// The grants queued for an offline account, applied shortly after its next login.
//
// A crash at any moment must neither lose a grant nor apply it twice, so a grant leaves the
// account's pending file only after the account's changed values have reached the disk
// together with a record of the grants applied ("AdminPendingApplied" in the account's own
// save). A grant's line joins the record before its give runs, in the same in-memory save the
// give changes, so every copy of the account written from then on carries both; a refused
// grant leaves the record again. A login that finds a recorded line still in the file only
// takes it out. The record is emptied once the file has been rewritten.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminStaffRules.h"
#include "game/admin/AdminSystem.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::Log;
using AdminPendingGrants::Grant;

namespace {

std::vector<std::string> SplitRecord(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > start) out.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? std::string(separator) : std::string()) + lines[i];
  return out;
}

// Takes one copy of `line` out of `lines`; false when it is not there.
bool TakeOne(std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  if (it == lines.end()) return false;
  lines.erase(it);
  return true;
}

std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

}  // namespace

void AdminSystem::OnStartServer() { StartRoutine(ServerApplyPendingGrantsWhenReady()); }

engine::Routine AdminSystem::ServerApplyPendingGrantsWhenReady() {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerApplyPendingGrantsWhenReady")) co_return;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  auto* session = GetComponent<PlayerSessionSaveOnline>();
  const engine::Time& clock = world().time();
  const double deadline = clock.realtimeSinceStartup() + PendingReadyLimitSeconds;
  auto ready = [&] { return profile && profile->accountId.Value() >= 1 && (!session || session->sessionLoaded); };
  while (!ready() && clock.realtimeSinceStartup() < deadline) co_await engine::WaitSecondsRealtime(PendingPollSeconds);
  if (!profile || profile->accountId.Value() < 1) co_return;
  co_await engine::WaitSecondsRealtime(PendingApplyDelaySeconds);
  if (!connectionToClient()) co_return;
  const int account = profile->accountId.Value();

  std::vector<Grant> grants;
  try {
    grants = AdminPendingGrants::Load(account);
  } catch (const std::exception& e) {
    Log::Warning("[AdminPendingGrants] okunamadı: {}", e.what());
    co_return;
  }
  if (grants.empty()) co_return;

  std::vector<std::string> earlier = SplitRecord(PlayerSaveUtility::LoadString(account, PendingAppliedKey, ""));
  std::vector<std::string> record;   // applied lines that may still stand in the file
  std::vector<std::string> leaving;  // lines taken out of the file
  std::vector<std::string> notices;
  {
    auto context = ActivityLog::Context("staff", "pending_grant", "staff:pending");
    for (const Grant& g : grants) {
      const std::string line = AdminPendingGrants::LineOf(g);
      if (TakeOne(earlier, line)) {
        // Applied at an earlier login; the crash came before its line left the file.
        record.push_back(line);
        leaving.push_back(line);
        continue;
      }
      if (g.kind != "currency" && g.kind != "item" && g.kind != "buff") {
        leaving.push_back(line);
        continue;
      }
      record.push_back(line);
      PlayerSaveUtility::SaveString(account, PendingAppliedKey, JoinLines(record, "\n"));
      std::string reason;
      const ReplyFn keep = [&reason](const std::string& text) { reason = text; };
      GrantResult result = GrantResult::Refused;
      std::string notice;
      if (g.kind == "currency") {
        result = ServerGiveCurrencyTo(account, g.id, g.amount, keep);
        notice = N0(g.amount) + " " + AdminStaffRules::CurrencyLabel(g.id);
      } else if (g.kind == "item") {
        result = ServerGiveInventoryTo(account, g.id, static_cast<int>(std::min<int64_t>(g.amount, MaxGrantCount)), keep);
        notice = OfflineItemLabel(g.id).value_or(g.id) + " x" + N0(g.amount);
      } else {
        result = ServerApplyBuffTo(account, g.id, static_cast<int>(std::min<int64_t>(g.amount, MaxBuffDays)), keep);
        notice = AdminStaffRules::BuffLabel(g.id) + " " + std::to_string(g.amount) + " gün";
      }
      if (result != GrantResult::Applied) {
        record.pop_back();
        PlayerSaveUtility::SaveString(account, PendingAppliedKey, JoinLines(record, "\n"));
      }
      if (result == GrantResult::Applied) notices.push_back(notice);
      const std::string what = g.kind + " " + g.id + " x" + std::to_string(g.amount) + " → " + reason;
      if (result == GrantResult::RetryLater) {
        ServerAuditLog::Log("admin.pending_grant_kept", AuditSeverity::Notice, account,
                            std::string_view(profile->playerName.Value()),
                            std::string_view("Sonraki girişe bırakıldı (" + g.actor + "): " + what), "system");
        continue;
      }
      leaving.push_back(line);
      ServerAuditLog::Log("admin.pending_grant_applied", AuditSeverity::Notice, account,
                          std::string_view(profile->playerName.Value()),
                          std::string_view("Girişte verildi (" + g.actor + "): " + what),
                          "system");
    }
  }
  if (leaving.empty()) co_return;

  // The account's values and the record reach the disk before any line leaves the file.
  if (session) session->ServerSaveNow();
  if (PlayerSaveUtility::IsLoadFailed(account)) co_return;
  PlayerSaveUtility::FlushNow(account);
  const std::string saveFile = PlayerSaveUtility::FilePath(account);
  const double saveDeadline = clock.realtimeSinceStartup() + PendingSaveWaitSeconds;
  std::string unused;
  while (AtomicFileUtility::TryGetPending(saveFile, unused)) {
    if (clock.realtimeSinceStartup() > saveDeadline) {
      Log::Warning("[AdminPendingGrants] hesap {} kaydı diske yazılmadı; bekleyenler sonraki girişe kaldı", account);
      co_return;
    }
    co_await engine::NextFrame();
  }
  bool rewritten = true;
  try {
    // Read again: what was queued meanwhile stays.
    std::vector<Grant> now = AdminPendingGrants::Load(account);
    std::vector<Grant> kept;
    for (const Grant& g : now)
      if (!TakeOne(leaving, AdminPendingGrants::LineOf(g))) kept.push_back(g);
    AdminPendingGrants::Save(account, kept);
  } catch (const std::exception& e) {
    // The record stays: the next login takes the applied lines out without applying them.
    Log::Warning("[AdminPendingGrants] silinemedi, verilenler kayıtta kaldı: {}", e.what());
    rewritten = false;
  }
  if (rewritten) {
    PlayerSaveUtility::SaveString(account, PendingAppliedKey, "");
    PlayerSaveUtility::Flush(account);
  }
  if (!notices.empty())
    if (auto* conn = connectionToClient()) TargetAdminMessage(conn, "Yöneticiden hediye: " + JoinLines(notices, ", "));
}

}  // namespace tdw
