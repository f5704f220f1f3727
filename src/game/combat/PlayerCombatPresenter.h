#pragma once
// What a player ship's cannon combat shows and plays on a client: the shot, impact and
// explosion sounds, the floating numbers, the freeze and frost visuals, the heal burst and the
// victory effect.
// PlayerCombatOnline's client calls hand their arguments to the world's presenter at the
// moment they arrive; the combat view implements it (a world without one shows nothing).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/World.h"

namespace tdw {

class PlayerCombatOnline;

class PlayerCombatPresenter {
 public:
  virtual ~PlayerCombatPresenter() = default;

  virtual void FireSound(PlayerCombatOnline& ship, bool skipCannonSound) = 0;
  virtual void ImpactSound(PlayerCombatOnline& ship) = 0;
  virtual void ExplosionSound(PlayerCombatOnline& ship) = 0;
  // `impactSound`: the number comes with the shot's impact sound (the shooter's observers).
  virtual void DamagePopup(PlayerCombatOnline& ship, engine::Vec3 at, int damage, bool powder, bool shield,
                           bool critical, bool impactSound) = 0;
  virtual void NpcFreezeFx(PlayerCombatOnline& ship, uint32_t targetNetId, float seconds) = 0;
  virtual void FrostFx(PlayerCombatOnline& ship, uint32_t targetNetId, int damage) = 0;
  virtual void HealHit(PlayerCombatOnline& ship, engine::Vec3 at, int amount, uint32_t targetNetId,
                       const std::string& ammoId) = 0;
  // The killer's ship celebrates a player kill.
  virtual void VictoryEffect(PlayerCombatOnline& ship) = 0;

  static PlayerCombatPresenter* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->presenter.get() : nullptr;
  }
  static void Install(engine::World& world, std::unique_ptr<PlayerCombatPresenter> presenter) {
    world.Service<Slot>().presenter = std::move(presenter);
  }

 private:
  struct Slot {
    std::unique_ptr<PlayerCombatPresenter> presenter;
  };
};

}  // namespace tdw
