#pragma once
// The staff role of a player ship, synchronised so that the owning client knows its own
// role (the staff keys read it; the server checks it again): the role and ban check at login,
// the online count for staff, and the account mutes the chat asks about.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/chat/ChatStaffCommands.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

enum class StaffRole { Player = 0, Moderator = 1, Admin = 2 };

// The local player's staff role changed on this client: the top bar shows or hides its admin
// button at once.
struct LocalStaffRoleChanged {};

class AdminSystem : public net::NetworkBehaviour, public ChatStaffCommandTarget {
  TDW_NETWORK_BEHAVIOUR(AdminSystem);

 public:
  static constexpr double BanDisconnectDelaySeconds = 1.25;

  SyncVar<StaffRole> role{this, StaffRole::Player, &AdminSystem::OnRoleChanged};
  void OnRoleChanged(const StaffRole& oldRole, const StaffRole& newRole);
  bool IsAdmin() const { return role == StaffRole::Admin; }
  bool IsModerator() const { return role != StaffRole::Player; }

  struct MuteState {
    int64_t until = 0;
    std::string reason;
    std::string by;
  };
  // The account's running mute ("StaffMuteUntil", "StaffMuteReason", "StaffMutedBy"); an
  // expired one is cleared and flushed.
  std::optional<MuteState> IsMutedAccount(int accountId);
  // Staff lifted the account's mute ("ChatIpMuteExempt" above 0).
  static bool IsIpMuteExempt(int accountId);
  struct AutoBanResult {
    int minutes = 0;
    int64_t until = 0;
    int strike = 0;
  };
  // The automatic chat ban: 60 minutes, then a day, then a week from the third strike on; the
  // player's address is muted with it and the player told.
  AutoBanResult ServerAutoChatBan(int accountId, std::string_view reason);
  // Another account on a muted address takes the address's mute.
  void ServerInheritIpMute(int accountId, int64_t until, std::string_view reason, std::string_view by,
                           std::string_view ip);

  // --- staff operations (server only; each checks the acting member's role and answers it) ---
  static constexpr int MaxMinutes = 525600;
  static constexpr int MaxDeletedMessages = 50;
  void ServerAdminKick(int targetAccountId, const std::string& reason);
  void ServerAdminMute(int targetAccountId, int minutes, const std::string& reason);
  void ServerAdminUnmute(int targetAccountId);
  // Below 1 minute bans for ever; the main admin cannot be banned.
  void ServerAdminBan(int targetAccountId, int minutes, const std::string& reason);
  void ServerAdminUnban(int targetAccountId);
  void ServerAdminDeleteRecentMessages(int targetAccountId, int count);
  void ServerAdminSetSelfGod(bool on);
  void ServerAdminRestartServer(int seconds);
  void ServerAdminCancelRestart();
  // Clamped to 0.25..10 for the admin's own ship.
  void ServerAdminSetSelfSpeed(float multiplier);
  void ServerAdminSpawnNpc(const std::string& query, int count);

  // The acting member's player name, or "Admin".
  std::string GetAdminDisplayName() const;
  // -1: "Süresiz"; below 1: "-"; otherwise local time "dd.MM.yyyy HH:mm".
  static std::string FormatUnixLocal(int64_t unix);
  static std::string BuildBanChatMessage(int64_t banUntil, std::string_view reason, std::string_view bannedBy);
  // Lower case, letters and digits only.
  static std::string NormalizeNpcName(std::string_view name);

  // ChatStaffCommandTarget: the staff's chat commands.
  void Kick(int accountId, const std::string& reason) override { ServerAdminKick(accountId, reason); }
  void Mute(int accountId, int minutes, const std::string& reason) override {
    ServerAdminMute(accountId, minutes, reason);
  }
  void Unmute(int accountId) override { ServerAdminUnmute(accountId); }
  void Ban(int accountId, int minutes, const std::string& reason) override { ServerAdminBan(accountId, minutes, reason); }
  void DeleteRecentMessages(int accountId, int count) override { ServerAdminDeleteRecentMessages(accountId, count); }
  void Unban(int accountId) override { ServerAdminUnban(accountId); }
  void SetSelfGod(bool on) override { ServerAdminSetSelfGod(on); }
  void RestartServer(int seconds) override { ServerAdminRestartServer(seconds); }
  void CancelRestart() override { ServerAdminCancelRestart(); }
  void SetSelfSpeed(float multiplier) override { ServerAdminSetSelfSpeed(multiplier); }
  void SpawnNpc(const std::string& query, int count) override { ServerAdminSpawnNpc(query, count); }

  // The event calendar's seconds left, for the client's event panel.
  TDW_TARGET_RPC(TargetEventCalendar)(net::NetworkConnection* target, std::string snapshot);
  // Any player's client asks for the calendar once its ship has started and logged in.
  TDW_COMMAND(CmdRequestEventCalendar)();

  // Shown by the owner's client as a system chat line.
  TDW_TARGET_RPC(TargetMuteNotice)(net::NetworkConnection* target, int64_t until, std::string reason,
                                   std::string by);
  // A red system line with the reason.
  TDW_TARGET_RPC(TargetKickNotice)(net::NetworkConnection* target, std::string reason);
  // The chat panel's ban lock screen.
  TDW_TARGET_RPC(TargetBanNotice)(net::NetworkConnection* target, int64_t banUntil, std::string reason,
                                  std::string bannedBy);

  // Role from the account's stored "StaffRole" (the host account is Admin on its host's own
  // connection); a banned
  // account ("StaffBanUntil": -1 for ever, or a UTC Unix time still ahead) stays Player and
  // is disconnected 1.25 s later; an expired ban is cleared.
  void ServerCheckAdmin(int accountId);
  static void ServerBroadcastOnlineCount(int count);

  // The ban rule: -1 is for ever, a time ahead is still running, 0 or a past time is none.
  static bool IsBanActive(int64_t banUntil, int64_t nowUnix) { return banUntil == -1 || banUntil > nowUnix; }

 protected:
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  // This ship belongs to the in-process connection of a host (server and client in one world).
  bool IsHostsOwnShip() const;
  // The local ship's calendar request waits for the login: the server takes no command before.
  bool calendarAsked_ = true;
  bool StaffGuard(std::string_view op, bool adminOnly) const;
  void Reply(const std::string& text);
  void DisconnectLater(net::NetworkConnection* conn);
};

}  // namespace tdw
