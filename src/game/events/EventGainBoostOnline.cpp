#include "game/events/EventGainBoostOnline.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
bool ServerRuns(const engine::Component* player) {
  if (!player) return net::NetworkServer::Active();
  auto* server = player->world().FindService<net::NetworkServer>();
  return server && server->active();
}
const engine::GameObject* ShipOf(const engine::Component* player) { return player ? &player->gameObject() : nullptr; }
}  // namespace

int BoostedGain(int amount, double eventFactor, double personalFactor) {
  if (amount <= 0) return amount;
  const double factor = std::max(eventFactor, personalFactor);
  if (!(factor > 1.0)) return amount;
  const double boosted = util::RoundHalfEven(static_cast<double>(amount) * factor);
  return boosted >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int>(boosted);
}

int EventGainBoostOnline::DisplayXp(int amount, const engine::Component* player) {
  return BoostedGain(amount, EventXpFactor(), PlayerTimedBuffOnline::GainBoostXpMultiplier(ShipOf(player)));
}

int EventGainBoostOnline::DisplayElite(int amount, const engine::Component* player) {
  return BoostedGain(amount, EventEliteFactor(), PlayerTimedBuffOnline::GainBoostEliteMultiplier(ShipOf(player)));
}

int EventGainBoostOnline::BoostXp(int amount, const engine::Component* player) {
  return ServerRuns(player) ? DisplayXp(amount, player) : amount;
}

int EventGainBoostOnline::BoostElite(int amount, const engine::Component* player) {
  return ServerRuns(player) ? DisplayElite(amount, player) : amount;
}

}  // namespace tdw
