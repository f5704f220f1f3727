#pragma once
// The range rules of cannons, shared with harpoons, boarding, thrown items and the head-up
// display: plain 2-D distance with the server's tolerance of 0.45, and a cannon's range of
// its table value plus the skill's flat bonus, times the salvo item's range factor. Also the
// attack step of the server's own guns (island towers, NPC ships) on the target they hold.
#include <vector>

#include "engine/Math.h"
#include "game/common/ServerReach.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct CannonDefinition;

class CombatRange {
 public:
  static constexpr float ServerTolerance = ServerReach::Tolerance;
  static constexpr float EagleEyeRangeMultiplier = 1.25f;
  static constexpr float ShrapnelRangeMultiplier = 0.75f;
  static constexpr float EagleEyeDamageMultiplier = 0.9f;
  static constexpr float ShrapnelDamageMultiplier = 1.1f;

  static float Distance(engine::Vec2 from, engine::Vec2 to) { return ServerReach::Distance(from, to); }
  static float Distance(engine::Vec3 from, engine::Vec3 to) { return Distance(engine::Vec2{from.x, from.y}, {to.x, to.y}); }
  static bool InServerRange(float distance, float range) { return ServerReach::Within(distance, range); }
  // The item inventory's salvo range factor; 1 without a player or an item inventory.
  static float SalvoRangeMultiplier(const engine::GameObject* player);
  // A ship's cannon reach factors, read once for a check over all its cannons: the skill's
  // flat bonus and the salvo item's factor.
  struct Reach {
    float flat = 0;
    float factor = 1;
    float For(const CannonDefinition* def) const;
  };
  static Reach ReachOf(const engine::GameObject* player);
  // (range + skill CannonRangeFlat) x salvo range factor; 0 for no definition.
  static float CannonRangeFor(const engine::GameObject* player, const CannonDefinition* def);
  // The equipped kinds (count >= 1, known) of the mode of the selected ammunition (heal
  // cannons for heal ammunition, attack cannons otherwise), in the equipped order.
  static std::vector<const CannonDefinition*> AttackCannons(const engine::GameObject* player);
  // The reach of the longest of those cannons with the skill and item factors; -1 with none.
  static float MaxCannonRange(const engine::GameObject* player);
  // A server gun's step on the target it holds `distance` away: within `attackRange` and with
  // `now` at or past `nextAttackTime`, `attack` runs and the next attack waits `cooldown`.
  // Whether it attacked.
  template <class Attack>
  static bool AttackWhenDue(float distance, float attackRange, double now, double& nextAttackTime, float cooldown,
                            Attack&& attack) {
    if (!(distance <= attackRange && now >= nextAttackTime)) return false;
    attack();
    nextAttackTime = now + cooldown;
    return true;
  }
};

}  // namespace tdw
