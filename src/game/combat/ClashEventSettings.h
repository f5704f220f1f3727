#pragma once
// The clash event's settings as cannon fire reads them: whether the event runs and its
// damage multipliers. The settings file, the console and the swords come with the clash
// event; until then the values are the defaults of a world (event off, every factor 1).
#include <string_view>

#include "engine/World.h"

namespace tdw {

class ClashEventSettings {
 public:
  bool enabled = false;
  // Damage factor of every salvo against the player side (players and towers) and against
  // computer ships, and the sword holder's factor.
  float playerSideDamageMultiplier = 1;
  float npcSideDamageMultiplier = 1;
  float swordDamageMultiplier = 1;

  // The current world's settings (made on first use).
  static ClashEventSettings& Current() { return engine::World::Current()->Service<ClashEventSettings>(); }
  static bool Enabled() { return engine::World::Current() && Current().enabled; }
  static float GetDamageMultiplier(std::string_view /*ammoId*/, bool npcSide) {
    if (!Enabled()) return 1.0f;
    return npcSide ? Current().npcSideDamageMultiplier : Current().playerSideDamageMultiplier;
  }
  static float SwordDamageMultiplier() { return Enabled() ? Current().swordDamageMultiplier : 1.0f; }
};

}  // namespace tdw
