#include "game/combat/CombatVisualSpawner.h"

#include "game/common/CachedFind.h"

namespace tdw {

void CombatVisualSpawner::RegisterClient() {}

CombatVisualSpawner* CombatVisualSpawner::Instance() { return CachedFind<CombatVisualSpawner>::Get(); }

void CombatVisualSpawner::ServerSpawnPlayerBroadside(uint32_t, engine::Vec3, uint32_t, engine::Vec3,
                                                     const std::string&, float, int, int) {
  ++serverBroadsides;
}

}  // namespace tdw
