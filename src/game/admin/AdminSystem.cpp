/*
 * Decides a player ship's staff role at login, refuses banned accounts, and keeps the chat mutes
 * of accounts and addresses. ServerCheckAdmin drives the login: the ban test comes first, then
 * default admins, then the stored role, and the staff list is brought in line with the result.
 * Writing `role` is what spreads the decision, since its watcher updates the server's set of
 * online staff and its change hook raises the client's view events. Bans, mutes and strikes live
 * in the account's save as end times in UTC Unix seconds, and an ended one is cleared by the read
 * that finds it. Update paces the server's queued replies and sends the local player's first
 * requests after login.
 */
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/chat/ChatIpMute.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/player/ConnectionIp.h"
#include "game/common/ViewEvent.h"
#include "game/common/DedicatedServer.h"
#include "game/player/LoginRules.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/events/EventCalendar.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

using engine::Log;

void AdminSystem::Awake() {
  // The server keeps its staff ships in a set, so the online count touches only them.
  role.Watch([this](const StaffRole&, const StaffRole& now) {
    // Runs on role changes, so code that assigns `role` need not touch the set itself. A moderator
    // made admin stays in it; a change to Player takes the ship out.
    if (isServer()) StaffDirectory::For(world()).SetStaffOnline(this, now != StaffRole::Player);
  });
}

void AdminSystem::OnDestroy() {
  // The set holds plain pointers that ServerBroadcastOnlineCount follows, so the ship must leave
  // it before it is gone. No directory means there is nothing to leave.
  if (auto* directory = world().FindService<StaffDirectory>()) directory->SetStaffOnline(this, false);
  // An upload left half-way goes with its connection.
  if (isServer())
    if (auto* conn = connectionToClient())
      if (auto* store = ItemImageOverrides::Find(world())) store->ServerDropUploadsOf(conn->connectionId());
}

void AdminSystem::OnStartClient() { ViewEvent<StaffRoleShown>::Raise(world(), {&gameObject(), role.Value()}); }

// Other players' ships raise only the badge event; the second event is for the ship this client
// owns.
void AdminSystem::OnRoleChanged(const StaffRole&, const StaffRole& newRole) {
  ViewEvent<StaffRoleShown>::Raise(world(), {&gameObject(), newRole});
  if (isLocalPlayer() || isOwned()) ViewEvent<LocalStaffRoleChanged>::Raise(world(), {});
}

const char* AdminSystem::RoleName(StaffRole r) {
  switch (r) {
    case StaffRole::Admin:
      return "Admin";
    case StaffRole::Moderator:
      return "Moderator";
    default:
      return "Player";
  }
}

// `banEnd` is set on each path, but it means a running ban only when the result is true. With 1000
// stored and the clock at 1000 the ban is over: the keys are cleared, false is returned, and
// `banEnd` still holds 1000. A stored 0, or a negative other than -1, is no ban and writes
// nothing.
bool AdminSystem::IsAccountBanned(int accountId, int64_t* banEnd) {
  if (banEnd) *banEnd = 0;
  engine::World* w = engine::World::Current();
  if (accountId < 1 || !w) return false;
  const int64_t until = PlayerSaveUtility::LoadLong(accountId, "StaffBanUntil", 0);
  if (banEnd) *banEnd = until;
  if (until == -1) return true;
  if (until <= 0) return false;
  if (w->utc().UnixSeconds() < until) return true;
  // Run out: cleared now, at the first test that reads it.
  PlayerSaveUtility::SaveLong(accountId, "StaffBanUntil", 0);
  PlayerSaveUtility::SaveString(accountId, "StaffBanReason", "");
  PlayerSaveUtility::SaveString(accountId, "StaffBannedBy", "");
  PlayerSaveUtility::Flush(accountId);
  return false;
}

bool AdminSystem::IsDefaultAdmin(int accountId) {
  engine::World* w = engine::World::Current();
  if (accountId < 1 || !w) return false;
  // The host account exists only in a host's own process; on a dedicated server a website
  // account may carry the same id and is nobody special.
  if (accountId == login::kHostAccountId && !DedicatedServer::ActiveIn(*w)) return true;
  return StaffDirectory::For(*w).IsListedDefaultAdmin(*w, accountId);
}

std::vector<StaffDirectory::Entry> AdminSystem::LoadStaffList() {
  engine::World* w = engine::World::Current();
  if (!w) return {};
  return StaffDirectory::For(*w).StaffList(*w);
}

// Default admins pass both tests even when the staff list has no entry for them.
static bool ListedWith(int accountId, bool adminOnly) {
  engine::World* w = engine::World::Current();
  if (accountId < 1 || !w) return false;
  if (AdminSystem::IsDefaultAdmin(accountId)) return true;
  return StaffDirectory::For(*w).Lists(*w, accountId, adminOnly);
}

bool AdminSystem::IsAccountAdmin(int accountId) { return ListedWith(accountId, true); }
bool AdminSystem::IsAccountStaff(int accountId) { return ListedWith(accountId, false); }

bool AdminSystem::UpsertStaffListEntry(int accountId, const std::string& playerName, StaffRole newRole) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "UpsertStaffListEntry")) return false;
  if (accountId < 1) return false;
  return StaffDirectory::For(world()).Upsert(world(), accountId, playerName, static_cast<int>(newRole));
}

std::string AdminSystem::TryGetOwnPlayerName() const {
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  return profile ? profile->playerName.Value() : std::string();
}

// False means "not banned" and also "not on the server", so only true should stop a login. The
// role drops to Player first, which takes the ship out of the online staff, and the notice is sent
// before the delayed disconnect so that the client has time to show the reason.
bool AdminSystem::ServerRefuseBannedLogin(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerRefuseBannedLogin")) return false;
  int64_t banEnd = 0;
  if (!IsAccountBanned(accountId, &banEnd)) return false;
  role = StaffRole::Player;
  const std::string reason = PlayerSaveUtility::LoadString(accountId, "StaffBanReason", "-");
  const std::string by = PlayerSaveUtility::LoadString(accountId, "StaffBannedBy", "-");
  Log::Warning("[AdminSystem] Yasaklı hesap {} girişi reddedildi (sebep: {}); bağlantı kesilecek", accountId,
               reason);
  if (auto* conn = connectionToClient()) {
    TargetBanNotice(conn, banEnd, reason, by);
    StaffDirectory::For(world()).DisconnectAfterDelay(world(), conn, BanDisconnectDelaySeconds);
  }
  return true;
}

void AdminSystem::ServerCheckAdmin(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerCheckAdmin")) return;
  if (accountId < 1) {
    role = StaffRole::Player;
    return;
  }
  // Tested ahead of any grant, so a banned default admin is refused too.
  if (ServerRefuseBannedLogin(accountId)) return;
  // The host account is the login of a host's own in-process connection. A website account
  // may carry the same id, so the grant holds only for that connection of a host, never on a
  // dedicated server.
  const bool hostAccount = accountId == login::kHostAccountId;
  // IsDefaultAdmin looks only at the process, and on a host it would accept the host id from any
  // connection. That id is therefore tied to the local connection here, or to the operator's list.
  const bool defaultAdmin =
      hostAccount ? IsHostsOwnShip() || StaffDirectory::For(world()).IsListedDefaultAdmin(world(), accountId)
                  : IsDefaultAdmin(accountId);
  if (defaultAdmin) {
    role = StaffRole::Admin;
    UpsertStaffListEntry(accountId, TryGetOwnPlayerName(), StaffRole::Admin);
    return;
  }
  // The clamp keeps the cast inside the enum: a stored -3 becomes Player, 1 stays Moderator.
  role = static_cast<StaffRole>(std::clamp(PlayerSaveUtility::LoadInt(accountId, "StaffRole", 0), 0, 2));
  // The list follows the decided role: a lowered account must not stay staff for the
  // rankings. A failed write is logged and the login goes on.
  const bool listed = [&] {
    for (const auto& e : LoadStaffList())
      if (e.accountId == accountId) return true;
    return false;
  }();
  // An unlisted ordinary player is not written, so the list does not grow with each login; a
  // listed one is rewritten as Player.
  if (role != StaffRole::Player || listed) UpsertStaffListEntry(accountId, TryGetOwnPlayerName(), role);
}

bool AdminSystem::IsHostsOwnShip() const {
  if (DedicatedServer::ActiveIn(world())) return false;
  auto* conn = connectionToClient();
  return conn && conn->isLocal();
}

void AdminSystem::ServerBroadcastOnlineCount(int count) {
  engine::World* w = engine::World::Current();
  if (!w || !net::NetworkServer::Active()) return;
  auto* directory = w->FindService<StaffDirectory>();
  if (!directory) return;
  // Copied: a send never changes the set, but a handler on a host might.
  const std::vector<AdminSystem*> staff(directory->StaffOnline().begin(), directory->StaffOnline().end());
  // IsModerator is true for admins as well, so both staff roles get the count.
  for (AdminSystem* admin : staff)
    if (admin->IsModerator())
      if (auto* conn = admin->connectionToClient()) admin->TargetOnlineCount(conn, count);
}

// --- chat mutes ---

std::optional<AdminSystem::MuteState> AdminSystem::IsMutedAccount(int accountId) {
  if (accountId < 1) return std::nullopt;
  const int64_t until = PlayerSaveUtility::LoadLong(accountId, "StaffMuteUntil", 0);
  if (until <= 0) return std::nullopt;
  // A mute ending at this very second is already over. Unlike a ban, a mute has no "for ever"
  // value: -1 was turned away above as no mute.
  if (until <= world().utc().UnixSeconds()) {
    PlayerSaveUtility::SaveLong(accountId, "StaffMuteUntil", 0);
    PlayerSaveUtility::SaveString(accountId, "StaffMuteReason", "");
    PlayerSaveUtility::SaveString(accountId, "StaffMutedBy", "");
    PlayerSaveUtility::Flush(accountId);
    return std::nullopt;
  }
  return MuteState{until, PlayerSaveUtility::LoadString(accountId, "StaffMuteReason", ""),
                   PlayerSaveUtility::LoadString(accountId, "StaffMutedBy", "")};
}

bool AdminSystem::IsIpMuteExempt(int accountId) {
  return accountId >= 1 && PlayerSaveUtility::LoadInt(accountId, "ChatIpMuteExempt", 0) > 0;
}

// The length follows the strikes stored before this one. With 2 stored, the third strike gives
// 10080 minutes, so the end is now plus 604800 seconds, and 3 is saved for the next time. A
// negative stored count is read as 0.
AdminSystem::AutoBanResult AdminSystem::ServerAutoChatBan(int accountId, std::string_view reason) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAutoChatBan")) return {};
  if (accountId < 1) return {};
  const int strikes = std::max(0, PlayerSaveUtility::LoadInt(accountId, "AutoChatBanStrikes", 0));
  AutoBanResult r;
  r.minutes = strikes == 0 ? 60 : strikes == 1 ? 1440 : 10080;
  r.strike = strikes + 1;
  r.until = world().utc().UnixSeconds() + static_cast<int64_t>(r.minutes) * 60;
  PlayerSaveUtility::SaveInt(accountId, "AutoChatBanStrikes", r.strike);
  PlayerSaveUtility::SaveLong(accountId, "StaffMuteUntil", r.until);
  PlayerSaveUtility::SaveString(accountId, "StaffMuteReason", std::string(reason));
  PlayerSaveUtility::SaveString(accountId, "StaffMutedBy", "Sistem");
  // Ends an earlier exemption, so IsIpMuteExempt answers false for this account again.
  PlayerSaveUtility::SaveInt(accountId, "ChatIpMuteExempt", 0);
  PlayerSaveUtility::Flush(accountId);
  // Without a known address the account's own mute still stands.
  if (const auto ip = ConnectionIp::Of(accountId, connectionToClient()))
    ChatIpMute::Mute(*ip, r.until, accountId, reason, "Sistem");
  if (auto* conn = connectionToClient()) TargetMuteNotice(conn, r.until, std::string(reason), "Sistem");
  return r;
}

// Takes over the address's end time as it is, so both mutes run out together. No strike is counted
// and the exemption key is left alone; the account is only added to the address's record.
void AdminSystem::ServerInheritIpMute(int accountId, int64_t until, std::string_view reason, std::string_view by,
                                      std::string_view ip) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerInheritIpMute")) return;
  if (accountId < 1) return;
  PlayerSaveUtility::SaveLong(accountId, "StaffMuteUntil", until);
  PlayerSaveUtility::SaveString(accountId, "StaffMuteReason", std::string(reason));
  PlayerSaveUtility::SaveString(accountId, "StaffMutedBy", std::string(by));
  PlayerSaveUtility::Flush(accountId);
  ChatIpMute::AddAlt(ip, accountId);
  if (auto* conn = connectionToClient()) TargetMuteNotice(conn, until, std::string(reason), std::string(by));
}

void AdminSystem::TargetMuteNoticeBody(net::NetworkConnection*, int64_t until, std::string reason, std::string by) {
  ViewEvent<ChatSystemLineShown>::Raise(world(), {ChatTexts::BuildMuteMessage(until, reason, by)});
}

// The flag starts as true, which keeps other ships from asking; only the local player's ship
// clears it.
void AdminSystem::OnStartLocalPlayer() { calendarAsked_ = false; }

// The server's pumps come before the early return because they must run in each update, long after
// the one-time requests are done. On a host both halves run.
void AdminSystem::Update() {
  if (isServer()) {
    ServerPumpItemImages();
    ServerPumpEventCalendar();
  }
  if (calendarAsked_) return;
  auto* identity = gameObject().GetComponent<PlayerIdentityOnline>();
  // A player id below 1 means the login is not finished, so the test is simply repeated at the
  // next update.
  if (!identity || identity->playerId.Value() < 1) return;
  calendarAsked_ = true;
  CmdRequestEventCalendar();
  // The icon overrides come with the calendar: the client converges on the server's at login.
  CmdRequestItemImageManifest();
}

}  // namespace tdw
