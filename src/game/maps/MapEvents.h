#pragma once
// What the ship mover tells the later subsystems on the server (GameEvent): behaviour
// monitoring hears each accepted move order and each order refused as too frequent.
#include <string_view>

#include "engine/Math.h"

namespace tdw {

// A player's move command passed the checks and is about to be sailed (the ship's profile
// gives the account and name).
struct ShipMoveOrdered {
  int accountId = 0;
  std::string_view name;
  engine::Vec2 destination;
};

// A player's move command was refused by the rate limit (reported at most every few seconds).
struct ShipMoveThrottled {
  int accountId = 0;
  std::string_view name;
};

}  // namespace tdw
