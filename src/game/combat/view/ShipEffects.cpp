/*
 * Builds the effect children of a ship template and passes play requests on to them. Dress takes
 * the world's cached frame lists, finds or creates one child per effect and copies lists and
 * offsets into the components. The Play functions later search the ship for the component by type,
 * so no pointer is kept between the two steps.
 */
#include "game/combat/view/ShipEffects.h"

#include <string>

#include "engine/World.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/combat/view/ShipVictoryEffect.h"
#include "render/PixelSprite.h"

namespace tdw {
namespace {

// The flag stands apart from the lists because empty lists are a valid result and must not cause
// another load.
struct LoadedEffectFrames {
  bool loaded = false;
  ShipEffectFrames frames;
};

// A child of the ship with a hidden renderer for one effect.
template <typename T>
T* EffectChild(engine::World& world, engine::GameObject& ship, const char* name, int sortingLayer) {
  // Searching before creating lets a template that already has the child keep it; only its layer,
  // visibility and settings are written again.
  engine::GameObject* g = ship.FindChild(name);
  if (!g) g = world.CreateObject(name, &ship);
  auto* sr = g->GetComponent<render::SpriteRenderer>();
  if (!sr) sr = g->AddComponent<render::SpriteRenderer>();
  sr->sortingLayer = sortingLayer;
  sr->SetEnabled(false);
  T* effect = g->GetComponent<T>();
  return effect ? effect : g->AddComponent<T>();
}

}  // namespace

// With pictures 0, 1 and 3 the list holds two entries, since the gap at 2 ends the search.
SpriteFrameList ShipEffectFrames::LoadStrip(const char* prefix) {
  SpriteFrameList out;
  for (int i = 0;; ++i) {
    auto s = render::PixelSprite::LoadPicture(std::string(prefix) + std::to_string(i));
    if (!s) break;
    out.push_back(std::move(s));
  }
  return out;
}

const ShipEffectFrames& ShipEffectFrames::Default(engine::World& world) {
  auto& cache = world.Service<LoadedEffectFrames>();
  if (cache.loaded) return cache.frames;
  // Set before the graphics check, so a world without graphics also settles on its empty lists.
  cache.loaded = true;
  if (!world.hasGraphicsDevice()) return cache.frames;
  engine::World::Scope scope(world);
  cache.frames.explosion = LoadStrip(kExplosion);
  cache.frames.fire = LoadStrip(kFire);
  cache.frames.hit = LoadStrip(kHit);
  cache.frames.heal = LoadStrip(kHeal);
  cache.frames.victory = LoadStrip(kVictory);
  return cache.frames;
}

namespace ShipEffects {

void Dress(engine::World& world, engine::GameObject& ship, int sortingLayer) {
  const ShipEffectFrames& f = ShipEffectFrames::Default(world);
  auto* fire = EffectChild<ShipFireEffect>(world, ship, "ShipFire", sortingLayer);
  fire->fireFrames = f.fire;
  fire->fireOffset = {0, 0.1f};
  // Awake alone reads fireOffset, so the position is written here too and holds whether Awake runs
  // before or after this.
  fire->gameObject().transform().localPosition = {0, 0.1f, 0};
  auto* hit = EffectChild<ShipHitEffect>(world, ship, "ShipHit", sortingLayer);
  hit->hitFrames = f.hit;
  hit->healFrames = f.heal;
  auto* explosion = EffectChild<ShipExplosionEffect>(world, ship, "ShipExplosion", sortingLayer);
  explosion->explosionFrames = f.explosion;
  auto* victory = EffectChild<ShipVictoryEffect>(world, ship, "ShipVictory", sortingLayer);
  victory->victoryFrames = f.victory;
  victory->victoryOffset = {0, 0.45f};
  victory->gameObject().transform().localPosition = {0, 0.45f, 0};
}

void PlayHit(engine::GameObject& ship) {
  if (auto* e = ship.GetComponentInChildren<ShipHitEffect>(true)) e->PlayHit();
}
// Heal frames live on the hit component, hence the same type is searched.
void PlayHeal(engine::GameObject& ship) {
  if (auto* e = ship.GetComponentInChildren<ShipHitEffect>(true)) e->PlayHeal();
}
void PlayExplosion(engine::GameObject& ship) {
  if (auto* e = ship.GetComponentInChildren<ShipExplosionEffect>(true)) e->PlayExplosion();
}
void PlayExplosionDetached(engine::GameObject& ship, std::optional<engine::Vec3> center) {
  if (auto* e = ship.GetComponentInChildren<ShipExplosionEffect>(true)) e->PlayExplosionDetached(center);
}
void PlayVictory(engine::GameObject& ship) {
  if (auto* e = ship.GetComponentInChildren<ShipVictoryEffect>(true)) e->PlayVictory();
}

// Looks at the object itself, not its children, so a ship dressed by Dress gives false while its
// fire, hit and explosion children give true.
bool CarriesEffect(const engine::GameObject& object) {
  return object.GetComponent<ShipHitEffect>() || object.GetComponent<ShipFireEffect>() ||
         object.GetComponent<ShipExplosionEffect>();
}

}  // namespace ShipEffects
}  // namespace tdw
