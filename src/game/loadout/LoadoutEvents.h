#pragma once
// What the loadout subsystem tells later subsystems on the server (GameEvent): they subscribe
// in their install function, so loadout/ never names them. A handler that must answer (a veto,
// a bonus) writes through the pointer in the event.
#include <cstdint>

#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

class PlayerShipSkinOnline;

// The server loaded a player's skins (`grantedSkinId` 0), or granted a special skin the player
// did not own: a collection that is now complete grants its reward.
struct SpecialSkinsChanged {
  PlayerShipSkinOnline* skins = nullptr;
  int32_t grantedSkinId = 0;
};

// A repair is starting, after the ship's attack stopped and before it is stopped: a running
// harpoon stops.
struct ShipRepairStarting {
  engine::GameObject* ship = nullptr;
};

// --- boarding ---

// The attacker asks to board: a ship that may not act now (smoked) sets `held`. Asked after
// its own life and dizziness, before anything about the target.
struct BoardingAttackerHeld {
  const engine::GameObject* attacker = nullptr;
  bool* held = nullptr;
};
// The boarding of `target` would be an attack on a player: a subsystem that protects the
// target or the attacker sets `blocked` (and may tell the attacker why).
struct BoardingAttackBlocked {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
  bool* blocked = nullptr;
};
// The fight of a boarding starts: from now on it counts as an attack on a player.
struct BoardingFightStarted {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
};
// The attacker's share of the victim's gold is raised by these percent points (trophy shelves
// add theirs).
struct BoardingStealBonusAsked {
  const engine::GameObject* attacker = nullptr;
  float* percent = nullptr;
};
// The defender's crew repelled the boarding.
struct BoardingDefended {
  const engine::Component* defender = nullptr;
  const engine::Component* attacker = nullptr;
};
// The attacker won and took `stolenGold` (0 when the victim had none to give).
struct BoardingWon {
  const engine::Component* attacker = nullptr;
  const engine::Component* target = nullptr;
  int64_t stolenGold = 0;
};

}  // namespace tdw
