#pragma once
// The scene's combat visuals: every shot reaches the clients through it. So far the server
// side of a player's broadside is counted; the message, the client handler and the pooled
// projectiles come with the shot visuals.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw {

class CombatVisualSpawner : public engine::Component {
 public:
  static void RegisterClient();
  // The scene's spawner, or null.
  static CombatVisualSpawner* Instance();

  // A player's salvo: from `origin` towards the target (its position as fallback), with the
  // ammunition's look and the flight time.
  void ServerSpawnPlayerBroadside(uint32_t shooterNetId, engine::Vec3 origin, uint32_t targetNetId,
                                  engine::Vec3 fallbackTargetPosition, const std::string& ammoId, float duration,
                                  int mapNumber, int mapLayer);
  int serverBroadsides = 0;
};

}  // namespace tdw
