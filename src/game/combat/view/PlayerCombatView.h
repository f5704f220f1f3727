#pragma once
// The client's presentation of player-ship cannon combat: who hears each shot, impact and
// explosion, the floating numbers of the hits and heals, the ice over a frozen computer ship,
// the frost snowflake, the heal burst and the victory effect. A dedicated server shows and plays
// nothing.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/PlayerCombatPresenter.h"

namespace tdw {
namespace audio {
class AudioSource;
}

// A ship's own sound source for its combat sounds, made at the first clip played through it.
class PlayerCombatSounds : public engine::Component {
 public:
  engine::Handle<audio::AudioSource> audioSource;
};

class PlayerCombatView : public PlayerCombatPresenter {
 public:
  // Makes this world's player ships present their combat through this view.
  static void Install(engine::World& world);

  void FireSound(PlayerCombatOnline& ship, bool skipCannonSound) override;
  void ImpactSound(PlayerCombatOnline& ship) override;
  void ExplosionSound(PlayerCombatOnline& ship) override;
  void DamagePopup(PlayerCombatOnline& ship, engine::Vec3 at, int damage, bool powder, bool shield, bool critical,
                   bool impactSound) override;
  void NpcFreezeFx(PlayerCombatOnline& ship, uint32_t targetNetId, float seconds) override;
  void FrostFx(PlayerCombatOnline& ship, uint32_t targetNetId, int damage) override;
  void HealHit(PlayerCombatOnline& ship, engine::Vec3 at, int amount, uint32_t targetNetId,
               const std::string& ammoId) override;
  void VictoryEffect(PlayerCombatOnline& ship) override;

  // On screen for an effect: inside the main camera's view widened by 15 % on each side;
  // everything counts without a main camera.
  static bool IsOnScreenForFx(engine::World& world, engine::Vec3 position);
  static void PlayLocalSound(PlayerCombatOnline& ship, const std::string& clip);
};

}  // namespace tdw
