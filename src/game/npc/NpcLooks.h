#pragma once
// How computer ships and sea monsters look: the templates' drawn parts (hit-point bar, name,
// hull, effects, rings, hit flash), the kinds' pictures and sounds, and what the state's
// hooks show when they run (the bar and name after a change, the hull on fire, a hit, the
// sinking explosion, a monster's facing). The state calls the world's looks at those moments
// with what it knows; the npc views implement them (NpcLooksView, installed with the npc
// views). A world without looks builds the state parts alone and shows nothing.
#include <memory>
#include <string>

#include "engine/World.h"

namespace tdw {

namespace engine {
class GameObject;
}
class MonsterIdentityOnline;
class NpcIdentityOnline;
class TargetableEntity;
struct MonsterKind;
struct NpcShipKind;

class NpcLooks {
 public:
  virtual ~NpcLooks() = default;

  // --- the computer-ship template, in the order it is built ---
  // Right after the identity: the bar and the name over the hull, linked to the identity.
  virtual void AddShipOverhead(NpcIdentityOnline& ship) = 0;
  // After the gun and the patrol: the hull's renderer, its facing sets and the effect objects.
  virtual void DressShipHull(engine::GameObject& ship) = 0;
  // After the target marker: its selection circle and the enemy-attack ring.
  virtual void AddShipRings(TargetableEntity& marker) = 0;

  // --- the sea-monster template, in the order it is built ---
  // After the map location: the body's renderer, the bar and the hit flash.
  virtual void DressMonsterBody(engine::GameObject& monster) = 0;
  // After the target marker: its selection circle.
  virtual void AddMonsterRing(TargetableEntity& marker) = 0;
  // Last, after the identity: its body, bar and name linked to it.
  virtual void LinkMonster(MonsterIdentityOnline& monster) = 0;

  // --- the kinds, where a kind's settings are applied ---
  // The fire-breathing mouths, the hull's frames and damaged picture, the appearance sound.
  virtual void ApplyShipKind(engine::GameObject& ship, const NpcShipKind& kind) = 0;
  // The hit flash's frames.
  virtual void ApplyMonsterKind(engine::GameObject& monster, const MonsterKind& kind) = 0;

  // --- what the hooks show ---
  // The name and the bar of the identity's client fields.
  virtual void ShowShipStatus(NpcIdentityOnline& ship) = 0;
  // The fire over a hull at hit-point ratio `ratio`; stopped at the sinking.
  virtual void ShowShipFire(engine::GameObject& ship, float ratio) = 0;
  virtual void StopShipFire(engine::GameObject& ship) = 0;
  // The sunk ship's hull, hidden until it leaves.
  virtual void HideShipHull(engine::GameObject& ship) = 0;
  // The hit effect on any ship (a computer ship's or a player's).
  virtual void PlayHit(engine::GameObject& ship) = 0;
  // The sinking explosion, left where the ship sank.
  virtual void PlayShipExplosion(engine::GameObject& ship) = 0;
  // The object's rings on the visual centre of its picture (computer ships, towers).
  virtual void CentreRings(engine::GameObject& object) = 0;
  virtual void ShowMonsterStatus(MonsterIdentityOnline& monster) = 0;
  // The monster's body shows the picture at `path`.
  virtual void ShowMonsterPicture(MonsterIdentityOnline& monster, const std::string& path) = 0;
  virtual void PlayMonsterHit(engine::GameObject& monster) = 0;

  static NpcLooks* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->looks.get() : nullptr;
  }
  static void Install(engine::World& world, std::unique_ptr<NpcLooks> looks) {
    world.Service<Slot>().looks = std::move(looks);
  }

 private:
  struct Slot {
    std::unique_ptr<NpcLooks> looks;
  };
};

}  // namespace tdw
