#pragma once
// What the session subsystem tells later subsystems (GameEvent): they subscribe in their
// install function, so player/ never names them.
#include <string>

#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The server extended a player's premium time (a grant, or days held while the login loaded).
struct PremiumExtended {
  engine::GameObject* ship = nullptr;
};
// The owning client received a new premium expiry.
struct PremiumExpiryShown {
  engine::GameObject* ship = nullptr;
};

// A player ship took damage (it may have sunk from it): a repair under way is cancelled before
// the items' channels.
struct PlayerShipDamaged {
  engine::GameObject* ship = nullptr;
  engine::GameObject* attacker = nullptr;
};
// A player ship sank another player ship: the kill is credited to the killer's account,
// after the kill's audit events and before the victim sinks.
struct PlayerShipKilledPlayer {
  int killerAccountId = 0;
  std::string killerName;
};
// A ship is sinking: sent after it is marked dead, before its movement, effects and combat
// stop. The level's novice protection hears it before a running bonus-map run stops.
struct PlayerShipSinking {
  engine::GameObject* ship = nullptr;
};

// A sinking ship's attack stopped, before its movement stops: what else it holds lets go.
struct PlayerShipSinkStopped {
  engine::GameObject* ship = nullptr;
};

}  // namespace tdw
