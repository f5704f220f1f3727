#pragma once
// What the item inventory tells and asks the later subsystems. The news is a GameEvent; the
// questions are hooks of one world service that each later subsystem sets in its install.
// Unset (a world without that subsystem), nothing is refused and no stat is added.
#include <functional>
#include <string_view>

namespace tdw {
namespace engine {
class GameObject;
class World;
}  // namespace engine

// A use request reached the server from a logged-in owner (GameEvent), before its checks.
struct ItemUseRequested {
  int accountId = 0;
  std::string_view playerName;
};

// The skill-tree stats the thrown items read.
enum class ProjectileItemStat { RocketReloadSeconds, RidersFireReloadSeconds, RocketDamagePercent, RocketDamageTakenReductionPercent };

struct ItemInventoryHooks {
  // The map levels: whether the ship's level opens the map (the teleport book's pick).
  std::function<bool(const engine::GameObject& ship, int mapNumber)> canAccessMap;
  // Novice protection for a thrown item at a player: true refuses the throw (the shooter is
  // told why); an allowed throw is then recorded as an attack on the player.
  std::function<bool(const engine::GameObject& shooter, const engine::GameObject& target)> blocksAttack;
  std::function<void(const engine::GameObject& shooter, const engine::GameObject& target)> attackedPlayer;
  // A skill-tree stat of the ship; 0 without one.
  std::function<float(const engine::GameObject& ship, ProjectileItemStat stat)> stat;

  static const ItemInventoryHooks* In(const engine::World& world);
  static bool CanAccessMap(const engine::GameObject& ship, int mapNumber);
  static bool BlocksAttack(const engine::GameObject& shooter, const engine::GameObject& target);
  static void AttackedPlayer(const engine::GameObject& shooter, const engine::GameObject& target);
  static float Stat(const engine::GameObject& ship, ProjectileItemStat stat);
};

}  // namespace tdw
