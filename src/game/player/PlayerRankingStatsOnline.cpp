#include "game/player/PlayerRankingStatsOnline.h"

#include "game/player/ActivityLog.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/common/ServerGuard.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

int64_t PlayerRankingStatsOnline::ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerRankingStatsOnline", "ServerAddBattlePoint")) return 0;
  if (amount <= 0) return 0;
  // The worn skin's battle-point bonus, the product in double precision.
  if (auto* skin = GetComponent<ShipSkinBonusManager>())
    amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * skin->GetBpMultiplier()));
  // The clash event's bonus, and a sword holder's on top.
  const float clash = ClashEventSettings::GetBpMultiplier(ClashSword::ServerIsHolder(Owner()));
  if (clash != 1.0f) amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * clash));
  if (amount <= 0) return 0;
  battlePoint += amount;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  ActivityLog::Money(this, profile ? profile->accountId : 0, "bp", amount, battlePoint, member, file);
  return amount;
}

}  // namespace tdw
