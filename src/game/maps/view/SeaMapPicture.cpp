#include "game/maps/view/SeaMapPicture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldMapData.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
// The sea pictures of one world, loaded once each: every grid map shares one.
struct SeaPictures {
  std::map<std::string, std::shared_ptr<render::Sprite>> byPath;
  ViewSubscription built;
};

// A repeating sprite of the sea picture, named after its file so the sea look knows it
// ("water..."); nothing where no picture is drawn.
std::shared_ptr<render::Sprite> SeaSprite(engine::World& world, const std::string& path) {
  if (path.empty() || !world.hasGraphicsDevice()) return nullptr;
  auto& cache = world.Service<SeaPictures>().byPath;
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  auto sprite = render::PixelSprite::LoadPicture(path);
  if (!sprite) engine::Log::Warning("[WorldMapData] Deniz resmi yüklenemedi: {}", path);
  if (sprite) {
    sprite->texture()->wrapMode = render::WrapMode::Repeat;
    sprite->name = std::filesystem::path(path).stem().string();
  }
  cache[path] = sprite;
  return sprite;
}

void Dress(OnlineSeaMap& map) {
  engine::World& world = map.world();
  auto* sea = map.gameObject().AddComponent<render::SpriteRenderer>();
  sea->sprite = SeaSprite(world, map.seaSprite);
  sea->sortingOrder = WorldMapData::kSeaSortingOrder;
  // The picture repeats over exactly the grid's size, so its drawn box is the grid's.
  if (sea->sprite) {
    sea->drawMode = render::SpriteDrawMode::Tiled;
    sea->size = {map.grid.Width(), map.grid.Height()};
    map.transform().localScale = {1, 1, 1};
  }
}
}  // namespace

void SeaMapPicture::ListenIn(engine::World& world) {
  auto& pictures = world.Service<SeaPictures>();
  if (pictures.built.Active()) return;
  pictures.built = ViewEvent<SeaMapBuilt>::Subscribe(world, [](const SeaMapBuilt& e) {
    if (e.map) Dress(*e.map);
  });
}

render::SpriteRenderer* SeaMapPicture::Of(const OnlineSeaMap& map) {
  return map.gameObject().GetComponent<render::SpriteRenderer>();
}

}  // namespace tdw
