#pragma once
// The staff role of a player ship, synchronised so that the owning client knows its own
// role (the staff keys read it; the server checks it again): the role and ban check at login,
// the online count for staff, and the account mutes the chat asks about.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/NetworkBehaviour.h"

namespace tdw {

enum class StaffRole { Player = 0, Moderator = 1, Admin = 2 };

// The local player's staff role changed on this client: the top bar shows or hides its admin
// button at once.
struct LocalStaffRoleChanged {};

class AdminSystem : public net::NetworkBehaviour {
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

  // Shown by the owner's client as a system chat line.
  TDW_TARGET_RPC(TargetMuteNotice)(net::NetworkConnection* target, int64_t until, std::string reason,
                                   std::string by);

  // Role from the account's stored "StaffRole" (the host account is Admin on its host's own
  // connection); a banned
  // account ("StaffBanUntil": -1 for ever, or a UTC Unix time still ahead) stays Player and
  // is disconnected 1.25 s later; an expired ban is cleared.
  void ServerCheckAdmin(int accountId);
  static void ServerBroadcastOnlineCount(int count);

  // The ban rule: -1 is for ever, a time ahead is still running, 0 or a past time is none.
  static bool IsBanActive(int64_t banUntil, int64_t nowUnix) { return banUntil == -1 || banUntil > nowUnix; }

 private:
  // This ship belongs to the in-process connection of a host (server and client in one world).
  bool IsHostsOwnShip() const;
};

}  // namespace tdw
