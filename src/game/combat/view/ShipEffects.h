#pragma once
// How ships reach their effect objects: the client calls of the player and computer ships find
// the first effect of a kind among the ship's children (inactive ones included) and play it;
// a ship without one shows nothing. `Dress` gives a ship template its four effect objects,
// each on its own child with its own renderer; their frames come from data/ on a client and
// stay empty on a world without graphics, where the effects never play.
#include <optional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

struct ShipEffectFrames {
  static constexpr const char* kExplosion = "Combat/Effects/explosion_";
  static constexpr const char* kFire = "Combat/Effects/fire_";
  static constexpr const char* kHit = "Combat/Effects/hit_";
  static constexpr const char* kHeal = "Combat/Effects/heal_";
  static constexpr const char* kVictory = "Combat/Effects/victory_";

  SpriteFrameList explosion, fire, hit, heal, victory;

  // The frames loaded once per world ("..._0", "..._1", ... until the first missing picture);
  // empty lists without a graphics device.
  static const ShipEffectFrames& Default(engine::World& world);
  // Pictures `prefix`0, `prefix`1, ... while they exist.
  static SpriteFrameList LoadStrip(const char* prefix);
};

namespace ShipEffects {

// The effect objects of a ship template ("ShipFire" is kept when the template has one already).
void Dress(engine::World& world, engine::GameObject& ship, int sortingLayer = 0);

void PlayHit(engine::GameObject& ship);
void PlayHeal(engine::GameObject& ship);
void PlayExplosion(engine::GameObject& ship);
void PlayExplosionDetached(engine::GameObject& ship, std::optional<engine::Vec3> center = std::nullopt);
void PlayVictory(engine::GameObject& ship);

// The object carries a fire, hit or explosion effect: its renderers play on while the ship's
// own look is hidden (sinking, invisibility).
bool CarriesEffect(const engine::GameObject& object);

}  // namespace ShipEffects

}  // namespace tdw
