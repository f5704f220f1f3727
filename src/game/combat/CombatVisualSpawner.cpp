#include "game/combat/CombatVisualSpawner.h"

namespace tdw {

void CombatVisualSpawner::RegisterClient() {}

}  // namespace tdw
