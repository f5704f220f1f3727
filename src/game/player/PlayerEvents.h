#pragma once
// What the session subsystem tells later subsystems (GameEvent): they subscribe in their
// install function, so player/ never names them.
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

}  // namespace tdw
