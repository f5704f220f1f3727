#include "game/admin/AdminSystem.h"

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
#include "game/events/EventCalendar.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

using engine::Log;

void AdminSystem::OnRoleChanged(const StaffRole&, const StaffRole&) {
  if (isLocalPlayer() || isOwned()) ViewEvent<LocalStaffRoleChanged>::Raise(world(), {});
}

void AdminSystem::ServerCheckAdmin(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerCheckAdmin")) return;
  role = StaffRole::Player;
  if (accountId < 1) return;
  int64_t banUntil = PlayerSaveUtility::LoadLong(accountId, "StaffBanUntil", 0);
  int64_t now = world().utc().UnixSeconds();
  if (banUntil != 0 && !IsBanActive(banUntil, now)) {
    PlayerSaveUtility::SaveLong(accountId, "StaffBanUntil", 0);
    PlayerSaveUtility::Flush(accountId);
  } else if (IsBanActive(banUntil, now)) {
    Log::Warning("[AdminSystem] Yasaklı hesap {} girdi (sebep: {}); bağlantı kesilecek", accountId,
                 PlayerSaveUtility::LoadString(accountId, "StaffBanReason", "-"));
    Invoke(
        [this] {
          auto* id = GetComponent<net::NetworkIdentity>();
          if (auto* conn = id ? id->connectionToClient() : nullptr) conn->Disconnect();
        },
        BanDisconnectDelaySeconds);
    return;
  }
  // The host account is the login of a host's own in-process connection. A website account
  // may carry the same id, so the grant holds only for that connection of a host, never on a
  // dedicated server.
  if (accountId == login::kHostAccountId && IsHostsOwnShip()) {
    role = StaffRole::Admin;
    return;
  }
  role = static_cast<StaffRole>(std::clamp(PlayerSaveUtility::LoadInt(accountId, "StaffRole", 0), 0, 2));
}

bool AdminSystem::IsHostsOwnShip() const {
  if (DedicatedServer::ActiveIn(world())) return false;
  auto* conn = connectionToClient();
  return conn && conn->isLocal();
}

void AdminSystem::ServerBroadcastOnlineCount(int) {}

// --- chat mutes ---

std::optional<AdminSystem::MuteState> AdminSystem::IsMutedAccount(int accountId) {
  if (accountId < 1) return std::nullopt;
  const int64_t until = PlayerSaveUtility::LoadLong(accountId, "StaffMuteUntil", 0);
  if (until <= 0) return std::nullopt;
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
  PlayerSaveUtility::SaveInt(accountId, "ChatIpMuteExempt", 0);
  PlayerSaveUtility::Flush(accountId);
  if (const auto ip = ConnectionIp::Of(accountId, connectionToClient()))
    ChatIpMute::Mute(*ip, r.until, accountId, reason, "Sistem");
  if (auto* conn = connectionToClient()) TargetMuteNotice(conn, r.until, std::string(reason), "Sistem");
  return r;
}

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

void AdminSystem::TargetEventCalendarBody(net::NetworkConnection*, std::string snapshot) {
  EventCalendar::ClientApply(snapshot);
}

void AdminSystem::CmdRequestEventCalendarBody() {
  if (auto* conn = connectionToClient()) TargetEventCalendar(conn, EventCalendar::ServerSnapshot());
}

void AdminSystem::OnStartLocalPlayer() { calendarAsked_ = false; }

void AdminSystem::Update() {
  if (calendarAsked_) return;
  auto* identity = gameObject().GetComponent<PlayerIdentityOnline>();
  if (!identity || identity->playerId.Value() < 1) return;
  calendarAsked_ = true;
  CmdRequestEventCalendar();
}

}  // namespace tdw
