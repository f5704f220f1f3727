#pragma once
// How island towers look on clients: the tower's template parts (standing and wrecked picture,
// hit-point bar, name label, fire, hit and explosion effects) and what its synchronised fields
// and client calls show. The tower calls the world's looks with what it knows; the guild views
// implement them (installed with the client scene). A world without looks, such as the
// headless server, builds the state parts alone and shows nothing.
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/World.h"

namespace tdw {

namespace engine {
class GameObject;
}

class TowerLooks {
 public:
  virtual ~TowerLooks() = default;

  // The drawn parts of a tower template of a tier (its pictures by tier).
  virtual void DressTower(engine::GameObject& tower, int tier) = 0;
  // The picture (wreck at a ratio of at most the look's threshold), the fire at that ratio and
  // the bar at (current - pending) / max.
  virtual void ShowTowerStatus(engine::GameObject& tower, int currentHp, int pendingDamage, int maxHp) = 0;
  virtual void ShowTowerName(engine::GameObject& tower, const std::string& name) = 0;
  virtual void PlayTowerHit(engine::GameObject& tower) = 0;
  // Left where the tower stood, whatever happens to its object.
  virtual void PlayTowerExplosion(engine::GameObject& tower) = 0;
  virtual void ShowDamagePopup(engine::World& world, engine::Vec3 at, int damage, bool shield) = 0;

  static TowerLooks* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->looks.get() : nullptr;
  }
  static void Install(engine::World& world, std::unique_ptr<TowerLooks> looks) {
    world.Service<Slot>().looks = std::move(looks);
  }

 private:
  struct Slot {
    std::unique_ptr<TowerLooks> looks;
  };
};

}  // namespace tdw
