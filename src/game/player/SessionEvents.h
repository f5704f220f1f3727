#pragma once
// What the session save tells later subsystems (GameEvent).
#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The session load found no save for the account: a new account's ship starts now (before it
// is healed and placed on the starting map). The invites mark the account as new.
struct SessionNewAccountStarted {
  engine::GameObject* ship = nullptr;
  int accountId = 0;
};

}  // namespace tdw
