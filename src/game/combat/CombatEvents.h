#pragma once
// What cannon combat tells and asks the later subsystems (GameEvent, server only). They
// subscribe in their install functions, in the module list's order. A question carries a
// pointer to its answer, which keeps its default (nothing refused, nothing added) when no
// subsystem answers.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/common/GameEvent.h"

namespace tdw {

namespace engine {
class Component;
class GameObject;
}  // namespace engine

// A player ship's cannon salvo landed on a computer ship and took `dealt` hit
// points off it (only sent when that is at least 1).
struct ComputerShipShot {
  engine::GameObject* shooter;
  engine::GameObject* target;
  int dealt;
};

// --- the attack ---

// The owner's attack command passed the ship's own checks (afloat, not dizzy, no smoke): the
// behaviour monitor counts it before the target is checked.
struct AttackRequested {
  int accountId = 0;
  std::string_view playerName;
};
// Whether a smoke cloud hides the object (a player ship, a computer ship or a tower): nothing
// fires from it or at it.
struct SmokeAsked {
  const engine::GameObject* object = nullptr;
  bool* smoked = nullptr;
};
// Whether novice protection keeps the attacker from a player target; `warn` tells the
// attacker why.
struct PlayerAttackBlockAsked {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
  bool warn = false;
  bool* blocked = nullptr;
};
// A ship starts an attack on a player ship (attack ammunition): its own novice protection ends.
struct PlayerShipAttackStarted {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
};
// A ship's cannon attack starts: a harpoon under way stops.
struct CannonAttackStarted {
  engine::GameObject* ship = nullptr;
};
// The experience of a shot at a computer ship, after the healers' share: a bonus zone the ship
// stands in raises `*xp`.
struct ComputerShipShotXp {
  const engine::GameObject* ship = nullptr;
  int* xp = nullptr;
};

// --- player kills and the player-damage count ---

// Whether the two accounts sail in one group.
struct KillSameGroupAsked {
  int killerAccountId = 0;
  int victimAccountId = 0;
  bool* sameGroup = nullptr;
};
// The killer's group mates who share the battle points (online, on the killer's map, afloat,
// the killer left out), in the group's order.
struct KillShareMatesAsked {
  int killerAccountId = 0;
  engine::GameObject* killer = nullptr;
  std::vector<engine::GameObject*>* mates = nullptr;
};
// A mate got its share of a kill: `added` points after its own factors.
struct KillShareGranted {
  engine::GameObject* mate = nullptr;
  std::string_view killerName;
  int64_t added = 0;
};
// A paid player kill, after the battle points: the trophies count it, then the killer's quests.
struct PlayerKillPaid {
  const engine::Component* killer = nullptr;
  const engine::Component* victim = nullptr;
  std::string_view victimName;
};
// Whether two accounts share a guild now or did until less than a day ago (their player
// damage then does not count for the rankings).
struct DamageSameGuildAsked {
  int attackerAccountId = 0;
  engine::GameObject* attacker = nullptr;
  int victimAccountId = 0;
  engine::GameObject* victim = nullptr;
  bool* related = nullptr;
};
// The daily restart time at which a game day of the anti-farming counters starts (09:00 UTC
// unless answered).
struct GameDayStartAsked {
  int* hourUtc = nullptr;
  int* minuteUtc = nullptr;
};

// --- the clash event ---

// The staff switched a running clash event off: its boards close.
struct ClashEventEnded {};

}  // namespace tdw
