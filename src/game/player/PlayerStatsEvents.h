#pragma once
// What a player ship's hit points tell the later subsystems (GameEvent), each raised at the
// moment the hit points act, so the stats name none of them.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The hit points set the ship's speed (server): the hull's penalty, 0.5 at a quarter of the
// hit points or less; a sinking ship's speed multiplier and penalty go back to 1.
struct PlayerShipSpeedFromHp {
  engine::GameObject* ship = nullptr;
  float hpPenalty = 1.0f;
  bool sinking = false;
};

// A sunk ship came back at `position` (server), after its hit points and speed were set:
// its movement stops there.
struct PlayerShipRespawned {
  engine::GameObject* ship = nullptr;
  engine::Vec3 position;
};

// The hull's damaged look may have changed: hit points restored at a login (server), or the
// health crossing 40 % either way (client hook). The worn skin shows itself again.
struct PlayerShipDamageLookChanged {
  engine::GameObject* ship = nullptr;
};

// The shells in flight will now sink the local player's ship (client): its owner stops
// predicting ahead of the server.
struct LocalShipShellsLethal {
  engine::GameObject* ship = nullptr;
};

}  // namespace tdw
