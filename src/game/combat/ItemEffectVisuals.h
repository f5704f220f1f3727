#pragma once
// The looks of the item effects on a ship; they come with the combat visuals. The item
// inventory attaches them to ships on the clients; so far each only says whether its effect
// runs now, read from the inventory's synchronised end times and flags.
#include "engine/Component.h"
#include "game/combat/WinterLightBuffIcon.h"

namespace tdw {

// The teleport-book look while a book channel runs.
class TeleportBookEffect : public engine::Component {};

}  // namespace tdw
