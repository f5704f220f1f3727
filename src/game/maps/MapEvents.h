#pragma once
// What the ship mover tells the later subsystems on the server (GameEvent): behaviour
// monitoring hears each accepted move order and each order refused as too frequent; the
// loadout hears a move order once it is under way.
#include <string_view>

#include "engine/Math.h"

namespace tdw {

namespace engine {
class GameObject;
}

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

// A move command of the ship's owner was accepted and its course set: a repair without
// Repairman John ends when the ship sails off.
struct ShipMoveAccepted {
  engine::GameObject* ship = nullptr;
};

}  // namespace tdw
