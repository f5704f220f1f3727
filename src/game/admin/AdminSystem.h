#pragma once
// The staff role of a player ship, synchronised so that the owning client knows its own
// role (the staff keys read it; the server checks it again). Only what the session calls
// exists so far: the role and ban check at login and the online count for staff (there is
// no staff messaging yet, so the count goes nowhere).
#include <cstdint>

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
