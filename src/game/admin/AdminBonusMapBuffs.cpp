// The staff's bonus-map prizes of an online player: the buff ids that grant a map's hull or
// damage prize for some days, and the clear that takes them all away.
#include <algorithm>
#include <cctype>

#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/chat/ChatTexts.h"
#include "game/common/ServerGuard.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;

namespace {

// One text answers three refusals: no map component on the ship, an id of the wrong shape, and a
// grant that the component turned down.
constexpr const char* kMapBuffRefused =
    "Harita ödülü verilemedi (oyuncunun harita kaydı yüklenmemiş ya da bu haritanın ödülü yok).";

// A "map_" id's grant: false for an id of another shape or a refused grant.
bool GrantMapBuff(PlayerBonusMapOnline& maps, const std::string& id, int days) {
  if (id == "map_all") {
    bool any = false;
    // The call stands left of "||" so that all three maps are tried. With "any" first, the first
    // success would short-circuit the rest.
    for (int i = 0; i < 3; ++i) any = maps.ServerAdminGrantMapBuff(i, true, true, days) || any;
    return any;
  }
  // The size test keeps back() off an empty string, and the cast is needed because isdigit is
  // undefined for a negative char.
  if (id.size() < 2 || !std::isdigit(static_cast<unsigned char>(id.back()))) return false;
  const bool both = id.starts_with("map_both_");
  const bool hull = both || id.starts_with("map_hull_");
  const bool damage = both || id.starts_with("map_dmg_");
  if (!hull && !damage) return false;
  // Only the last character gives the map index: "map_dmg_1" asks for map 1 with hull false and
  // damage true, "map_both_2" for map 2 with both.
  return maps.ServerAdminGrantMapBuff(id.back() - '0', hull, damage, days);
}

}  // namespace

// Returns true only after the grant went through. A call off the server, a target below 1 or a
// blank id ends without a reply here; the refusals after those are told to the caller, if it
// passed a callback.
bool AdminSystem::ServerApplyBuffTo(int target, const std::string& buffId, int days,
                                    const std::function<void(const std::string&)>& reply) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerApplyBuffTo")) return false;
  auto say = [&reply](const std::string& text) {
    if (reply) reply(text);
  };
  if (target < 1 || util::IsNullOrWhiteSpace(buffId)) return false;
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    say(L("ADMIN_PLAYER_NOT_ONLINE", "Oyuncu online değil veya bulunamadı."));
    return false;
  }
  // Only the presence of this component is tested; the grant itself goes to PlayerBonusMapOnline
  // below.
  if (!profile->GetComponent<PlayerTimedBuffOnline>()) {
    say("Hedefte PlayerTimedBuffOnline yok.");
    return false;
  }
  // Matching uses the trimmed lower-case id, so " MAP_ALL " works as "map_all", while the replies
  // show buffId as it was typed.
  const std::string id = util::ToLowerInvariant(util::Trim(buffId));
  // Zero or negative days become 1 and 5000 becomes 3650; the success reply names this clamped
  // number.
  days = std::clamp(days, 1, 3650);
  if (!id.starts_with("map_")) {
    say("Bilinmeyen buff: " + buffId);
    return false;
  }
  auto* maps = profile->GetComponent<PlayerBonusMapOnline>();
  if (!maps || !GrantMapBuff(*maps, id, days)) {
    say(kMapBuffRefused);
    return false;
  }
  say(util::Format(L("ADMIN_BUFF_APPLIED", "{0} oyuncusuna {1} {2} gün uygulandı."), profile->playerName.Value(),
                   buffId, days));
  return true;
}

void AdminSystem::CmdAdminClearBuffsBody(int32_t target) {
  // Made before the guard and held until the method returns, so a refused call falls within the
  // scope too.
  auto scope = StaffAudit("clear_buffs", target, "", true);
  if (!StaffGuard("CmdAdminClearBuffs", true)) return;
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    Reply(L("ADMIN_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."));
    return;
  }
  if (!profile->GetComponent<PlayerTimedBuffOnline>()) {
    Reply("Hedefte buff sistemi yok.");
    return;
  }
  // A ship without map prizes to clear still gets the success reply.
  if (auto* maps = profile->GetComponent<PlayerBonusMapOnline>()) maps->ServerAdminClearMapBuffs();
  Reply(util::Format(L("ADMIN_BUFFS_CLEARED", "{0} buffları temizlendi."), profile->playerName.Value()));
}

}  // namespace tdw
