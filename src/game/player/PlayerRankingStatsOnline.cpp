/*
 * Turns a base amount of battle points into the amount credited, then adds it to the total and
 * logs it. The multipliers come from an optional world service; without it the base amount is
 * added unchanged.
 */
#include "game/player/PlayerRankingStatsOnline.h"

#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/player/BattlePointFactors.h"
#include "game/common/ServerGuard.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

int64_t PlayerRankingStatsOnline::ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerRankingStatsOnline", "ServerAddBattlePoint")) return 0;
  if (amount <= 0) return 0;
  const auto* factors = world().FindService<BattlePointFactors>();
  // The worn skin's battle-point bonus, the product in double precision.
  if (factors && factors->skin)
    amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * factors->skin(gameObject())));
  // The clash event's bonus, and a sword holder's on top.
  const float clash = factors && factors->clash ? factors->clash(gameObject()) : 1.0f;
  // Each factor rounds on its own, halves to even: 5 points at 1.5 give 7.5 and so 8, and the
  // clash factor then multiplies 8.
  if (clash != 1.0f) amount = static_cast<int64_t>(util::RoundHalfEven(static_cast<double>(amount) * clash));
  // A factor below one can round a small amount to 0, which is neither added nor logged.
  if (amount <= 0) return 0;
  battlePoint += amount;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  ActivityLog::Money(this, profile ? profile->accountId : 0, "bp", amount, battlePoint, member, file);
  return amount;
}

}  // namespace tdw
