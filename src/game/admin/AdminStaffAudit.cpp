// The frame every staff command runs in (the rights check, the audit entry and the staff
// activity context), the reply to the staff member, the lookup of online players, and the
// first staff commands on it: searching a player, setting a staff role, listing the staff and
// the online count.
#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatTexts.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {

using ChatTexts::L;
using engine::Log;

namespace {

// Matches the operation names the commands pass to StaffAudit. Renaming one there without changing
// it here would quietly lower its entries from Alert to Notice.
AuditSeverity SeverityOf(std::string_view op) {
  return op == "set_role" || op == "restart" || op == "max_level" || op == "self_god" ? AuditSeverity::Alert
                                                                                      : AuditSeverity::Notice;
}

}  // namespace

// --- finding players ---

PlayerShipProfileOnline* AdminSystem::FindOnlinePlayerByAccountId(int accountId) {
  // Ids start at 1, and the lookup needs a current world. Both cases end as "not online" instead
  // of reaching the registry.
  if (accountId < 1 || !engine::World::Current()) return nullptr;
  net::NetworkConnection* conn = OnlineAccountRegistry::GetOnlineConnection(accountId);
  engine::GameObject* g = conn ? OnlineAccountRegistry::LivePlayerOf(*conn) : nullptr;
  auto* profile = g ? g->GetComponent<PlayerShipProfileOnline>() : nullptr;
  // The profile must carry the very id that was asked for, so a connection whose ship holds
  // another account counts as not found.
  return profile && profile->accountId.Value() == accountId ? profile : nullptr;
}

AdminSystem* AdminSystem::FindOnlineAdminByAccountId(int accountId) {
  auto* profile = FindOnlinePlayerByAccountId(accountId);
  return profile ? profile->GetComponent<AdminSystem>() : nullptr;
}

// The connection is handed out only when the player lookup succeeds, so a registered connection
// without a matching live ship gives null.
net::NetworkConnection* AdminSystem::FindConnectionByAccountId(int accountId) {
  return FindOnlinePlayerByAccountId(accountId) ? OnlineAccountRegistry::GetOnlineConnection(accountId) : nullptr;
}

// True means the account is unknown and the admin has already been told, so the caller just
// returns. An account counts as known when it is online or has a save file.
bool AdminSystem::RefuseUnknownAccount(int accountId) {
  if (FindOnlinePlayerByAccountId(accountId) || PlayerSaveUtility::SaveFileExists(accountId)) return false;
  ReplyToAdmin(fmt::format("Hesap bulunamadı: #{}", accountId));
  return true;
}

// --- the frame ---

ActivityLog::Scope AdminSystem::StaffAudit(std::string_view op, int targetAccountId, std::string_view detail,
                                           bool needsAdmin) {
  // An empty scope is returned off the server, for missing rights and after an exception. Callers
  // cannot tell these apart and must check the rights themselves.
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "StaffAudit")) return {};
  try {
    auto* profile = GetComponent<PlayerShipProfileOnline>();
    const int staffAcc = profile ? profile->accountId.Value() : 0;
    const std::string staffName = profile ? profile->playerName.Value() : std::string();
    // The entry is filed under the player acted on, and the staff member is named in the message,
    // the actor and the data. If staff account 7 acts on account 42, the entry belongs to 42 and
    // the data has staffAcc 7. An offline target is logged with an empty name, and a command
    // without a target stays with the staff account.
    int loggedAcc = staffAcc;
    std::string loggedName = staffName;
    if (targetAccountId > 0) {
      loggedAcc = targetAccountId;
      auto* target = FindOnlinePlayerByAccountId(targetAccountId);
      loggedName = target ? target->playerName.Value() : std::string();
    }
    // The JSON is put together by hand. Text values go through JsonStringTo, which writes the
    // whole string value, so no quotes are added around them here. Only numbers are formatted in
    // directly.
    std::string data = "{\"op\":";
    ServerAuditLog::JsonStringTo(data, op);
    data += fmt::format(",\"staffAcc\":{},\"staffName\":", staffAcc);
    ServerAuditLog::JsonStringTo(data, staffName);
    data += fmt::format(",\"target\":{},\"detail\":", targetAccountId);
    ServerAuditLog::JsonStringTo(data, ActivityLog::Clip(detail, AuditDetailLimit));
    data += "}";

    // Any role above 0 is enough for an ordinary staff command, while needsAdmin asks for one
    // above 1. Role 1 therefore passes with needsAdmin false and fails with it true.
    const bool allowed = static_cast<int>(role.Value()) > (needsAdmin ? 1 : 0);
    if (!allowed) {
      // A refusal is filed under the account that tried, not under the target, which appears only
      // in the message and the data. Without a connection the refusals are counted under id -1.
      auto* conn = connectionToClient();
      // A flood of refusals from one connection is summed up instead of filling the audit.
      if (StaffDirectory::For(world()).AdmitDeniedEntry(world(), conn ? conn->connectionId() : -1, staffAcc,
                                                         staffName))
        ServerAuditLog::Log("security.staff_denied", AuditSeverity::Alert, staffAcc, std::string_view(staffName),
                            std::string_view(fmt::format("YETKİSİZ yetkili komutu denemesi: {} (hedef {})", op,
                                                         targetAccountId)),
                            "system", std::string_view(data));
      return {};
    }
    std::string message = fmt::format("{} (#{}) → {}", staffName, staffAcc, op);
    if (!detail.empty()) message += fmt::format(": {}", detail);
    const std::string actor = "staff:" + staffName;
    ServerAuditLog::Log("staff." + std::string(op), SeverityOf(op), loggedAcc, std::string_view(loggedName),
                        std::string_view(message), std::string_view(actor), std::string_view(data));
    // Activity recorded while the caller holds this scope is attributed to the operation and the
    // staff member, using the same actor text as the audit entry.
    return ActivityLog::Context("staff", op, std::string_view(actor));
  } catch (const std::exception& e) {
    // A failure while auditing is logged and goes no further, so the command itself carries on,
    // only without the staff context.
    Log::Error("[AdminSystem] StaffAudit {}: {}", op, e.what());
    return {};
  }
}

// The text is dropped when the admin's connection is already gone, so a command may reply at any
// point without checking.
void AdminSystem::ReplyToAdmin(const std::string& text) {
  if (auto* conn = connectionToClient()) TargetAdminMessage(conn, text);
}

// Runs on the staff member's client and passes the text to whatever view listens for short
// notices.
void AdminSystem::TargetAdminMessageBody(net::NetworkConnection*, std::string message) {
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

// --- search ---

void AdminSystem::CmdAdminSearchPlayerBody(int32_t targetAccountId) {
  // Searching needs only moderator rights and writes no audit entry. The answer is one of three:
  // the live values of an online player, a few values from the save of an offline one, or not
  // found.
  if (!IsModerator()) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  if (auto* target = FindOnlinePlayerByAccountId(targetAccountId)) {
    engine::GameObject& g = target->gameObject();
    auto* guild = g.GetComponent<PlayerGuildOnline>();
    auto* level = g.GetComponent<PlayerLevelOnline>();
    auto* stats = g.GetComponent<PlayerStatsOnline>();
    auto* map = g.GetComponent<MapLocationOnline>();
    // Missing components do not stop the answer; their fields are sent as 0 or empty. The guild
    // tag is sent only with a guild id above 0, and the map reads as number and layer, such as
    // "3/1" for map 3, layer 1.
    TargetAdminSearchResult(conn, true, target->accountId.Value(), target->playerName.Value(),
                            guild && guild->guildId.Value() > 0 ? guild->guildTag.Value() : std::string(),
                            level ? level->currentLevel.Value() : 0, stats ? stats->eliteLevel.Value() : 0,
                            map ? fmt::format("{}/{}", map->mapNumber.Value(), map->mapLayer.Value()) : std::string());
    return;
  }
  if (targetAccountId >= 1 && PlayerSaveUtility::SaveFileExists(targetAccountId)) {
    // A save without these keys gives an empty name and level 1.
    const std::string name = PlayerSaveUtility::LoadString(targetAccountId, "PlayerName", "");
    const int level = PlayerSaveUtility::LoadInt(targetAccountId, "Level", 1);
    // Reading an offline account must not keep it in memory, unless its ship still waits.
    if (!PlayerOfflineKeeper::ServerFindOfflineShip(targetAccountId))
      PlayerSaveUtility::ReleaseFromMemory(targetAccountId);
    // The map field has no use for an offline player, so it carries the offline label and the
    // number of waiting grants: with 2 waiting it reads "Çevrimdışı (2 bekleyen)". Elite level is
    // not read from the save and goes out as 0.
    const int pending = AdminPendingGrants::Count(targetAccountId);
    const std::string mapText =
        pending > 0 ? fmt::format("Çevrimdışı ({} bekleyen)", pending) : std::string("Çevrimdışı");
    TargetAdminSearchResult(conn, true, targetAccountId, name, "", level, 0, mapText);
    return;
  }
  // The id asked for is sent back with the negative answer, so the view can name it.
  TargetAdminSearchResult(conn, false, targetAccountId, "", "", 0, 0, "");
}

void AdminSystem::TargetAdminSearchResultBody(net::NetworkConnection*, bool found, int32_t accountId,
                                              std::string playerName, std::string guildTag, int32_t level,
                                              int32_t eliteLevel, std::string mapText) {
  ViewEvent<AdminSearchResultShown>::Raise(
      world(), {found, accountId, std::move(playerName), std::move(guildTag), level, eliteLevel, std::move(mapText)});
}

// --- roles ---

void AdminSystem::CmdAdminSetStaffRoleBody(int32_t targetAccountId, int32_t newRole) {
  // Audited before any check, with the role as typed, so attempts that end in one of the returns
  // below are recorded too.
  auto scope = StaffAudit("set_role", targetAccountId, fmt::format("role={}", newRole), true);
  if (targetAccountId < 1 || !IsAdmin()) return;
  // A default admin's role cannot be changed here at all, whichever role is asked for.
  if (IsDefaultAdmin(targetAccountId)) {
    ReplyToAdmin(L("ADMIN_CANNOT_DEMOTE_MAIN", "Ana admin hesabının yetkisi düşürülemez."));
    return;
  }
  if (RefuseUnknownAccount(targetAccountId)) return;
  // Out-of-range numbers are pulled to the nearest role: 5 becomes 2 and -1 becomes 0.
  const auto applied = static_cast<StaffRole>(std::clamp(newRole, 0, 2));
  // The save is written whether or not the target is online, so the change also holds for an
  // offline account.
  PlayerSaveUtility::SaveInt(targetAccountId, "StaffRole", static_cast<int>(applied));
  PlayerSaveUtility::Flush(targetAccountId);
  AdminSystem* online = FindOnlineAdminByAccountId(targetAccountId);
  // The live role is what StaffAudit checks, so an online target gains or loses its commands at
  // once, without a new login.
  if (online) online->role = applied;
  // An offline account keeps the name the list has for it.
  UpsertStaffListEntry(targetAccountId, online ? online->TryGetOwnPlayerName() : std::string(), applied);
  // The ranking store ranks staff apart: an online target's daily rank is read again.
  if (online)
    if (auto* rank = online->GetComponent<PlayerRankOnline>()) rank->ServerRefreshRank();
  ReplyToAdmin(util::Format(L("ADMIN_ROLE_CHANGED", "Account ID {0} yetkisi {1} yapıldı."), targetAccountId,
                            RoleName(applied)));
}

void AdminSystem::CmdAdminListStaffBody() {
  if (!IsModerator()) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  // Three parallel lists: the same index in each belongs to the same staff member, so they must be
  // filled together.
  std::vector<int32_t> ids, roles;
  std::vector<std::string> names;
  for (const auto& e : LoadStaffList()) {
    ids.push_back(e.accountId);
    names.push_back(e.name);
    roles.push_back(e.role);
  }
  TargetAdminStaffList(conn, std::move(ids), std::move(names), std::move(roles));
}

void AdminSystem::TargetAdminStaffListBody(net::NetworkConnection*, std::vector<int32_t> accountIds,
                                           std::vector<std::string> names, std::vector<int32_t> roles) {
  // Lists of different lengths could not be matched up by index, so the whole answer is dropped
  // rather than shown in part.
  if (accountIds.size() != names.size() || accountIds.size() != roles.size()) return;
  ViewEvent<AdminStaffListShown>::Raise(world(), {std::move(accountIds), std::move(names), std::move(roles)});
}

// Answers one staff member on request. Later changes arrive through the broadcast that the module
// ties to the account count event.
void AdminSystem::CmdRequestOnlineCountBody() {
  if (!IsModerator()) return;
  if (auto* conn = connectionToClient()) TargetOnlineCount(conn, OnlineAccountRegistry::OnlineAccountCount());
}

void AdminSystem::TargetOnlineCountBody(net::NetworkConnection*, int32_t count) {
  ViewEvent<AdminOnlineCountShown>::Raise(world(), {count});
}

}  // namespace tdw
