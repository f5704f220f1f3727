#include "game/admin/AdminModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminChatAccess.h"
#include "game/admin/AdminEvents.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/admin/StaffDirectory.h"
#include "game/admin/InventoryIdResolver.h"
#include "game/common/GameEvent.h"
#include "game/common/StaffQuery.h"
#include "game/player/LoginRules.h"
#include "game/events/EventCalendar.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "game/player/PlayerEvents.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw::AdminModule {

namespace {
// The rankings' question answered from the staff list (the default admins included). Holds
// nothing: the list and its cache belong to the world asked about.
class AdminStaffQuery final : public StaffQuery {
 public:
  bool IsAccountStaff(engine::World& world, int accountId) override {
    engine::World::Scope scope(world);
    return AdminSystem::IsAccountStaff(accountId);
  }
  // The staff list's names and the names staff online go by; the list is small and in memory.
  bool NameReadsAsStaff(engine::World& world, std::string_view name, int accountId) override {
    engine::World::Scope scope(world);
    const std::u32string key = util::SkeletonKey(util::DecodeUtf8(name));
    if (key.empty()) return false;
    auto same = [&](std::string_view staffName) {
      return !staffName.empty() && util::SkeletonKey(util::DecodeUtf8(staffName)) == key;
    };
    StaffDirectory& staff = StaffDirectory::For(world);
    for (const auto& e : staff.StaffList(world))
      if (e.role > 0 && e.accountId != accountId && same(e.name)) return true;
    for (AdminSystem* admin : staff.StaffOnline()) {
      auto* profile = admin ? admin->GetComponent<PlayerShipProfileOnline>() : nullptr;
      if (profile && profile->accountId.Value() != accountId && same(profile->playerName.Value())) return true;
    }
    return false;
  }
};
AdminStaffQuery& SharedStaffQuery() {
  static AdminStaffQuery query;
  return query;
}
}  // namespace

void InstallServer(engine::World& world) {
  // The queue of grants for offline accounts, and the lookup of typed inventory ids.
  AdminPendingGrants::EnsureDir(world);
  InventoryIdResolver::For(world);
  ItemImageOverrides::For(world).SetServerFolder(world.persistentDataPath() / ItemImageOverrides::ServerFolder);
  ChatStaffAccess::Register(world, &AdminChatAccess::Shared());
  StaffQuery::Register(world, &SharedStaffQuery());
  GameEvent<PlayerLoginBanCheck>::Subscribe(world, [](const PlayerLoginBanCheck& e) {
    auto* admin = e.ship ? e.ship->GetComponent<AdminSystem>() : nullptr;
    if (admin && admin->ServerRefuseBannedLogin(e.accountId) && e.refused) *e.refused = true;
  });
  // The calendar switches expired events off through the staff switch and tells every
  // player's staff component the seconds left.
  auto& calendar = EventCalendarLinks::For(world);
  calendar.switchEvent = [](std::string_view key, bool on) { return AdminEvents::ServerSet(key, on); };
  calendar.sendToStaff = [&world](const std::string& snapshot) {
    for (const auto& [id, conn] : net::NetworkServer::For(world).connections()) {
      auto* identity = conn ? conn->identity() : nullptr;
      if (auto* admin = identity ? identity->gameObject().GetComponent<AdminSystem>() : nullptr)
        admin->TargetEventCalendar(conn.get(), snapshot);
    }
  };
  GameEvent<PlayerLoginSessionStarted>::Subscribe(world, [](const PlayerLoginSessionStarted& e) {
    if (auto* admin = e.ship ? e.ship->GetComponent<AdminSystem>() : nullptr) admin->ServerCheckAdmin(e.accountId);
  });
  GameEvent<OnlineAccountCountChanged>::Subscribe(
      world, [](const OnlineAccountCountChanged& e) { AdminSystem::ServerBroadcastOnlineCount(e.count); });
}

}  // namespace tdw::AdminModule
