/*
 * Loads the four hull pictures on the first request and keeps them in a per-world service; Dress
 * copies the shared pointers into a ship's controller, so ships share the sprites.
 */
#include "game/maps/view/ShipHullSprites.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/maps/view/ShipSpriteController.h"
#include "render/PixelSprite.h"

namespace tdw {

namespace {
struct LoadedHulls {
  bool loaded = false;
  ShipHullSprites sprites;
};
}  // namespace

const ShipHullSprites& ShipHullSprites::Default(engine::World& world) {
  auto& cache = world.Service<LoadedHulls>();
  if (cache.loaded) return cache.sprites;
  // Set before any loading, so a world without graphics or with a missing picture is not tried
  // again and warns only once.
  cache.loaded = true;
  if (!world.hasGraphicsDevice()) return cache.sprites;
  engine::World::Scope scope(world);
  auto load = [](const char* path) {
    // A failed picture stays null while the others still load; complete() tells whether all four
    // are there.
    auto s = render::PixelSprite::LoadPicture(path);
    if (!s) engine::Log::Warning("[ShipHullSprites] Gemi resmi bulunamadı: {}", path);
    return s;
  };
  cache.sprites.topright = load(TopRightPath);
  cache.sprites.topleft = load(TopLeftPath);
  cache.sprites.bottomright = load(BottomRightPath);
  cache.sprites.bottomleft = load(BottomLeftPath);
  return cache.sprites;
}

void ShipHullSprites::Dress(ShipSpriteController& c, engine::World& world) {
  const ShipHullSprites& s = Default(world);
  c.topright = s.topright;
  c.topleft = s.topleft;
  c.bottomright = s.bottomright;
  c.bottomleft = s.bottomleft;
  // Comes after the four fields are set, so the refresh meets the new hull.
  c.ForceRefresh(s.bottomright);
}

}  // namespace tdw
