#pragma once
// The factors a battle-point reward is multiplied by, in this order, each product rounded
// half to even: the worn skin's (loadout), then the clash event's (combat). Each of those
// subsystems sets its factor as a world service in its install; an unset factor is 1.
#include <functional>

#include "engine/GameObject.h"

namespace tdw {

struct BattlePointFactors {
  std::function<float(const engine::GameObject& ship)> skin;
  std::function<float(const engine::GameObject& ship)> clash;
};

}  // namespace tdw
