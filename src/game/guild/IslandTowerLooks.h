#pragma once
// How island towers look: the tower template's drawn parts (normal and wreck pictures, the
// hit-point bar, the name label, the fire, hit and explosion effects) and what the tower's
// hooks show when they run. The tower computes what to show (IslandTowerIdentity's client
// fields); the guild views implement this and install it with the client scene. A world
// without looks (the dedicated server) builds the state parts alone and shows nothing.
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/World.h"

namespace tdw {

namespace engine {
class GameObject;
}
class IslandTowerIdentity;

class IslandTowerLooks {
 public:
  virtual ~IslandTowerLooks() = default;

  // Building the template: the tower's pictures, bar, name label and effect children, linked
  // to the tower (its normalSprite/wreckSprite names are already set).
  virtual void DressTower(IslandTowerIdentity& tower) = 0;
  // The name label, picture (wreck or normal), fire ratio and bar from the client fields.
  virtual void ShowTowerStatus(IslandTowerIdentity& tower) = 0;
  // The fallen tower's picture, hidden until it leaves.
  virtual void HideTower(IslandTowerIdentity& tower) = 0;
  // The hit effect among the tower's children.
  virtual void PlayTowerHit(IslandTowerIdentity& tower) = 0;
  // The explosion, left free-standing on the tower's visual centre.
  virtual void PlayTowerExplosion(IslandTowerIdentity& tower) = 0;
  // A damage number at a world position (never the powder kind).
  virtual void ShowDamagePopup(engine::World& world, engine::Vec3 at, int32_t damage, bool shield) = 0;
  // The hit effect on the object the tower's shot struck.
  virtual void PlayTargetHit(engine::GameObject& target) = 0;

  static IslandTowerLooks* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->looks.get() : nullptr;
  }
  static void Install(engine::World& world, std::unique_ptr<IslandTowerLooks> looks) {
    world.Service<Slot>().looks = std::move(looks);
  }

 private:
  struct Slot {
    std::unique_ptr<IslandTowerLooks> looks;
  };
};

}  // namespace tdw
