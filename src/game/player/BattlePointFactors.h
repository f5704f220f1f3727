#pragma once
// The factors a battle-point reward is multiplied by, in this order, each product rounded
// half to even: the worn skin's (loadout), then the clash event's (combat). Each of those
// subsystems sets its factor as a world service in its install; an unset factor is 1.
#include <cstdint>
#include <functional>

#include "engine/GameObject.h"

namespace tdw {

struct BattlePointFactors {
  std::function<float(const engine::GameObject& ship)> skin;
  // The trophies' "BpPercent" boost, between the skin's and the clash event's (trophy room).
  std::function<int64_t(const engine::GameObject& ship, int64_t amount)> trophy;
  std::function<float(const engine::GameObject& ship)> clash;
  // The clash board's share of a gain while the event runs (rankings); unset: no board.
  std::function<void(const engine::GameObject& ship, int accountId, int64_t amount)> clashBoard;
  // Hands a player's standing to the ranking store (rankings); unset: no store.
  std::function<void(const engine::GameObject& ship, int accountId)> snapshot;
};

}  // namespace tdw
