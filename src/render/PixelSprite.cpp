/*
 * Builds interface sprites from a per-pixel function and finds pictures by path. Draw fills a
 * texture and wraps it in a sprite, with RoundRect and EdgeDistance as helpers for the pixel
 * functions. LoadPicture looks first among the pictures RegisterPicture stored in the current
 * world, then on disk.
 */
#include "render/PixelSprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw::render {

std::shared_ptr<render::Sprite> PixelSprite::Draw(int w, int h, const PixelFunction& f, render::Border border,
                                                  render::WrapMode wrap) {
  // Sizes below 1 become 1, and f receives these corrected sizes.
  w = std::max(1, w);
  h = std::max(1, h);
  auto tex = render::Texture::Create(w, h, render::FilterMode::Bilinear, wrap);
  auto& px = tex->mutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = f(x, y, w, h).To32();
  tex->Apply();
  return render::Sprite::Create(std::move(tex), {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f},
                                100.0f, border);
}

// Shrinks the box by r, measures the distance to that core and subtracts r. For a 10 x 10 box with
// r = 2, the centre gives -3 - 2 = -5 and the corner (0, 0) gives sqrt(8) - 2 = 0.83, outside the
// rounding.
float PixelSprite::RoundRect(float x, float y, float w, float h, float r) {
  const float qx = std::fabs(x - w / 2) - (w / 2 - r);
  const float qy = std::fabs(y - h / 2) - (h / 2 - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

namespace {
// The pictures made at run time, per world.
struct RegisteredPictures {
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> byPath;
};
}  // namespace

void PixelSprite::RegisterPicture(engine::World& world, const std::string& path, std::shared_ptr<render::Sprite> sprite) {
  auto& pictures = world.Service<RegisteredPictures>().byPath;
  if (sprite)
    pictures[path] = std::move(sprite);
  else
    pictures.erase(path);
}

// Edge pixels give 0; in an 8 x 8 picture (2, 5) gives 2.
int PixelSprite::EdgeDistance(int x, int y, int w, int h) { return std::min({x, w - 1 - x, y, h - 1 - y}); }

std::shared_ptr<render::Sprite> PixelSprite::LoadPicture(std::string_view resourcePath) {
  engine::World* world = engine::World::Current();
  if (!world || resourcePath.empty()) return nullptr;
  if (auto* registered = world->FindService<RegisteredPictures>()) {
    auto it = registered->byPath.find(resourcePath);
    if (it != registered->byPath.end()) return it->second;
  }
  auto resolved = engine::Resources::Resolve(*world, resourcePath);
  if (!resolved) return nullptr;
  std::filesystem::path file = *resolved;
  // A dot in the last path component counts as an extension, so such a name is tried only as
  // written. Otherwise .png wins over .jpg.
  if (!file.has_extension()) {
    std::error_code ec;
    for (const char* ext : {".png", ".jpg"}) {
      std::filesystem::path candidate = std::filesystem::path(*resolved) += ext;
      if (std::filesystem::is_regular_file(candidate, ec)) {
        file = candidate;
        break;
      }
    }
  }
  // The error_code overload makes a failed file query count as not found instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  auto tex = render::Texture::LoadShared(file);
  if (!tex) return nullptr;
  auto sprite = render::Sprite::Whole(std::move(tex));
  if (sprite) sprite->name = std::string(resourcePath);
  return sprite;
}

}  // namespace tdw::render
