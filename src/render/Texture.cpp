#include "render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>

#include "engine/Log.h"

namespace tdw::render {

namespace {
// Ids only tell textures apart in upload caches; they carry no other state.
std::atomic<uint64_t> gNextTextureId{1};
}  // namespace

Texture::Texture(int width, int height, FilterMode filter, WrapMode wrap)
    : filterMode(filter), wrapMode(wrap), width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)), id_(gNextTextureId++) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, FilterMode filter, WrapMode wrap) {
  return std::make_shared<Texture>(width, height, filter, wrap);
}

std::shared_ptr<Texture> Texture::White() {
  auto t = Create(1, 1, FilterMode::Point);
  t->Fill(Color::White());
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) {
    engine::Log::Warning("[Texture] Resim okunamadı: {} ({})", path.string(), IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  auto tex = Create(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* base = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // Files store the top row first; textures keep row 0 at the bottom.
    const auto* row = reinterpret_cast<const Color32*>(base + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(rgba->h - 1 - y));
    std::copy(row, row + rgba->w, tex->pixels_.begin() + static_cast<long>(y) * rgba->w);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return tex;
}

void Texture::SetPixel(int x, int y, Color c) { SetPixel32(x, y, c.To32()); }

void Texture::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

Color32 Texture::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture::Fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c.To32()); }

void Texture::SetPixels32(std::span<const Color32> pixels) {
  size_t n = std::min(pixels.size(), pixels_.size());
  std::copy(pixels.begin(), pixels.begin() + static_cast<long>(n), pixels_.begin());
}

}  // namespace tdw::render
