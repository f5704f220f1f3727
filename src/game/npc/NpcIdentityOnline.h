#pragma once
#include <cstdint>
#include <string>
// The identity of a computer ship: what interest management reads (whether the ship belongs
// to the hunt event, whose ships are seen map-wide on the hunt map) and what cannon fire
// needs of its hull. Its damage intake, rewards and patrol come with the computer ships.
#include "engine/Component.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class NpcIdentityOnline : public engine::Component {
 public:
  // Set on the admiral of the hunt event; cleared on the ships the bonus-map waves place.
  bool isEventNpc = false;
  // The ship's shown name (credited when it sinks a player).
  std::string npcName;
  // Network time until which a smoke bomb hides the ship (remote smoothing pins it then).
  double smokeEndTime = 0;

  // Hit points and the damage of shots still in flight.
  int32_t currentHp = 1000;
  int32_t maxHp = 1000;
  int32_t pendingDamage = 0;
  int EffectiveRemainingHp() const { return currentHp - pendingDamage; }

  // Server: lowers the hit points (never below 0); the rewards, the sinking and the damage
  // shares come with the computer ships.
  void ServerTakeDamage(int amount, engine::GameObject* attacker) {
    (void)attacker;
    if (amount < 1 || currentHp < 1) return;
    currentHp = amount >= currentHp ? 0 : currentHp - amount;
  }
  // The early sinking and early rewards of a ship whose reserved damage sinks it, and the
  // patrol pause of a hit; they come with the computer ships.
  void ServerPlaySinkingEarly(float /*projectileFlyTime*/) {}
  void ServerGrantEarlyRewards(engine::GameObject* /*shooter*/) {}
  void ServerPausePatrol(float /*seconds*/) {}
};

}  // namespace tdw
