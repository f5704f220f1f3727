#pragma once
// The effect objects the player template carries for the buffs, the status effects and the
// repair: the ice overlay under the hull sprite, the circling dizzy stars, the invisibility
// shimmer, the crystal and mojo-deck effects, the repair status and low-hit-point icons, and
// the repair effect's template ("RepairEffect"). Pictures and the repair sound load once per
// client world; a headless server's ships carry none of them.
#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {

struct ShipEffectObjects {
  static constexpr const char* RepairEffectTemplate = "RepairEffect";
  static constexpr const char* RepairSoundPath = "Sounds/repair";

  // Adds the objects under `ship` (the ice under `hull`) and wires them into the ship's
  // components, which must already be on it.
  static void Dress(engine::World& world, engine::GameObject& ship, engine::GameObject& hull);
  // The repair effect copied under a ship on its first repair.
  static engine::GameObject* MakeRepairEffect(engine::World& world);
  // One plus sign of the repair effect (copied by its spawner).
  static constexpr const char* RepairPlusTemplate = "RepairPlus";
  static engine::GameObject* MakeRepairPlus(engine::World& world);
};

}  // namespace tdw
