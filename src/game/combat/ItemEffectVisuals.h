#pragma once
// The looks of the item effects on a ship; they come with the combat visuals. The item
// inventory attaches them to ships on the clients; so far each only says whether its effect
// runs now, read from the inventory's synchronised end times and flags.
#include "engine/Component.h"
#include "game/combat/WinterLightBuffIcon.h"

namespace tdw {

// The bloodlust trail while the ship's bloodlust lasts.
class BloodlustEffect : public engine::Component {};
// The snowman following the ship while it lasts.
class SnowmanFollowerEffect : public engine::Component {};
// The teleport-book look while a book channel runs.
class TeleportBookEffect : public engine::Component {};
// The own ship's cannon, harpoon and boarding range rings while scouting lasts.
class ScoutRangeRings : public engine::Component {};
// Hit-point labels of ships within those ranges while scouting lasts.
class ScoutHpLabels : public engine::Component {};

}  // namespace tdw
