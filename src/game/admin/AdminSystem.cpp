#include "game/admin/AdminSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/common/DedicatedServer.h"
#include "game/player/LoginRules.h"
#include "game/common/PlayerSaveUtility.h"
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

}  // namespace tdw
