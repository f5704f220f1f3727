#pragma once
// What a player ship's damage intake and its experience grants ask of the later subsystems
// (GameEvent). Each event carries a pointer to the answer; the chains' order is fixed here, by
// the stages the ship raises one after another, so the order of the subscriptions does not
// change a result.
#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The reductions of a player ship's damage intake, in the chain's order; each product is
// rounded half to even before the next. VsPlayerTrophies runs only against a player ship's hit.
enum class DamageReductionStage {
  WinterDodge,       // a certain or lucky dodge takes the whole hit (the timed buffs)
  Shield,            // a switched-on shield, stronger with the skill tree's shield effect
  Skin,              // the skin's damage reduction
  Trophies,          // the trophies' damage taken reduction
  Castle,            // the castles' damage taken reduction, at most 50 %
  VsPlayerTrophies,  // the trophies' reduction of damage from players
};

struct PlayerDamageReduction {
  DamageReductionStage stage = DamageReductionStage::WinterDodge;
  engine::GameObject* ship = nullptr;
  engine::GameObject* attacker = nullptr;
  bool consumeShield = false;
  int* amount = nullptr;
  bool* shieldUsed = nullptr;
  // Set by a dodge: nothing is taken and the chain stops.
  bool* dodged = nullptr;
};

// Whether a hit on a player ship is refused (novice protection, map levels); `warn` tells the
// attacker why when the hit would land now.
struct PlayerAttackVeto {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
  bool warn = false;
  bool* blocked = nullptr;
};
// A player ship's hit on another player ship is about to land (it was not refused).
struct PlayerShipAttackedByPlayer {
  const engine::GameObject* attacker = nullptr;
  const engine::GameObject* target = nullptr;
};

// Whether a player ship takes the bloodlust's critical hits (the items' bloodlust).
struct PlayerBloodlustCheck {
  const engine::GameObject* ship = nullptr;
  bool* active = nullptr;
};

// The boosts of an experience or elite grant, in this order: the world events' boost, then
// the items' bonus. `base` is the granted amount, `*value` the amount so far.
enum class GainKind { Xp, Elite };
enum class GainBoostStage { Events, Items };
struct PlayerGainBoost {
  GainKind kind = GainKind::Xp;
  GainBoostStage stage = GainBoostStage::Events;
  const engine::Component* stats = nullptr;
  int base = 0;
  int* value = nullptr;
};

// A player ship was granted experience (after its boosts): the level's quest experience follows.
struct PlayerXpGained {
  engine::GameObject* ship = nullptr;
  int amount = 0;
};

}  // namespace tdw
