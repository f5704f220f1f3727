#pragma once
// What a player ship's hit points ask of the later subsystems (a world service each of them
// fills in its install): the smoke cloud (items, on both sides), the critical hit's factor
// (combat), a computer ship's name for the killer (computer ships) and the respawn's place
// (maps, the server). Unset, a ship is never smoked, a critical hit deals no more, a computer
// ship is named by its object and a ship respawns where it sank.
#include <functional>
#include <string>

#include "engine/Math.h"

namespace tdw {

namespace engine {
class GameObject;
}

struct PlayerStatsHooks {
  // In a smoke cloud now.
  std::function<bool(const engine::GameObject& ship)> isSmoked;
  // A client hook of the smoke end time or the ship's start: the views put the cloud on it.
  std::function<void(engine::GameObject& ship)> showSmokeCloud;
  // What a critical hit on the ship is multiplied by.
  std::function<float(const engine::GameObject& ship)> critMultiplier;
  // The name a computer ship that sank the ship goes by; empty for another attacker.
  std::function<std::string(const engine::GameObject& attacker)> computerShipName;
  // A sunk ship on a hunt or event map goes back to the map before it; true when it moved.
  std::function<bool(engine::GameObject& ship, int accountId)> leaveHuntMap;
  // Where the sunk ship comes back: a random point of open water on its map.
  std::function<engine::Vec3(engine::GameObject& ship)> respawnPosition;
};

}  // namespace tdw
